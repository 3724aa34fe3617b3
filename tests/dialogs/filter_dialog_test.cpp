// The Filter dialog's templates in six languages.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/filter_dialog.h"
#include "platform/user/resources.h"

namespace {

using namespace kordin;

// Goes through seven language numbers and checks the template number chosen for each, then the
// caption, the button text and the control ids of the template stored under that number. Languages
// 0 and 1 both lead to template 201.
TEST(FilterDialog, TemplatesInEveryLanguage) {
  struct Case {
    int language;
    UINT number;
    const char* caption;
    const char* set;
  };
  for (const Case& c : {Case{0, 201, "Filter", "&Set Filter"}, Case{3, 404, "Filtre", "&Activer Filtre"},
                        Case{4, 444, "Filter", "Filter &Setzen"}, Case{5, 464, "Filtri", "&Imposta Filtro"},
                        Case{6, 474, "Filter", "&Filter"}, Case{7, 424, "Filtro", "&Poner Filtro"},
                        Case{1, 201, "Filter", "&Set Filter"}}) {
    EXPECT_EQ(dialogs::filter_template(c.language), c.number) << c.language;
    const rc::DialogTemplate* t = user::find_dialog(c.number);
    // Stops the test if the template is missing, because the lines below read through t.
    ASSERT_NE(t, nullptr) << c.number;
    EXPECT_EQ(t->caption, c.caption);
    std::vector<int> ids;
    for (const rc::DialogControl& control : t->controls) {
      ids.push_back(control.id);
      if (control.id == dialogs::kSetFilter) {
        EXPECT_EQ(control.text, c.set) << c.number;
      }
    }
    // The ids are compared in template order, so moving a control fails here as well as removing
    // one.
    EXPECT_EQ(ids, (std::vector<int>{0xFFFF, 202, 291, 2})) << c.number;
  }
}

}  // namespace
