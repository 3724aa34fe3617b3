// Resizing the engine tables while no table is open.
#include "engine/engine_state.h"
#include "tests/engine/engine_fixture.h"
#include "platform/kernel/tasks.h"

namespace kordin::testing {
namespace {

using engine::engine;

class MemoryExportsTest : public EngineTest {};

TEST_F(MemoryExportsTest, ReallocResizesTheTablesWhenNothingIsOpen) {
  customers();
  ASSERT_EQ(KDUSEDBF(file("cust").c_str()), 1);
  // Small requests are raised: 1 and 1 give two work areas and two index descriptors, while 30
  // below is taken as asked. The last argument decides whether the pool exists.
  EXPECT_EQ(KDMEMREALLOC(1, 1, 0), -1) << "the task's own tables are closed first";
  EXPECT_EQ(engine().work_areas.count(), 2);
  EXPECT_EQ(engine().index_descriptors.count(), 2);
  EXPECT_EQ(engine().page_buffers.count(), 4);
  EXPECT_FALSE(engine().pool.exists());
  EXPECT_EQ(KDMEMREALLOC(30, 10, 1), -1);
  EXPECT_EQ(engine().work_areas.count(), 30);
  EXPECT_EQ(engine().page_buffers.count(), 50);
  EXPECT_TRUE(engine().pool.exists());
  // Opening the table again in area 1 shows that the resized tables are usable.
  ASSERT_EQ(KDUSEDBF(file("cust").c_str()), 1);
  EXPECT_EQ(KDNUMRECS(), 3);
}

TEST_F(MemoryExportsTest, ReallocRefusesWhileAnotherTaskHasATableOpen) {
  customers();
  {
    kernel::TaskScope as_other(kernel::new_task_handle());
    // The table stays open after the scope ends, because it belongs to the other task, not to the
    // scope.
    ASSERT_EQ(KDUSEDBF(file("cust").c_str()), 1);
  }
  EXPECT_EQ(KDMEMREALLOC(4, 4, 1), 0);
  EXPECT_EQ(engine().work_areas.count(), 16) << "nothing changed";
  // The other task's table is still found in area 1.
  EXPECT_EQ(KDAREADBF(file("cust").c_str()), 1);
}

TEST_F(MemoryExportsTest, CompactReportsFreeMemory) { EXPECT_GT(KDMEMCOMPACT(), 0); }

}  // namespace
}  // namespace kordin::testing
