// Merging several scripts: lookups by number and name, files named by a script, and faults
// that leave the sound scripts usable.
#include "platform/rc/script_set.h"

#include <gtest/gtest.h>

#include <string>

namespace kordin::rc {
namespace {

using resources::EmbeddedFile;

// A one-image icon file: header, directory entry, 4 image bytes.
const std::string kIcon("\0\0\1\0\1\0\x10\x10\0\0\1\0\4\0\4\0\0\0\x16\0\0\0DIB!", 26);

const EmbeddedFile kScripts[] = {
    {"first.rc",
     "STRINGTABLE BEGIN 1, \"one\" END\n"
     "297 DIALOG 0, 0, 10, 10 BEGIN END\n"
     "BrowseMenu MENU BEGIN MENUITEM \"&Go\", 5 END\n"
     "Keys ACCELERATORS BEGIN VK_F1, 1, VIRTKEY END\n"
     "Logo ICON \"LOGO.ICO\"\n"},
    {"logo.ico", kIcon},
    {"notes.txt", "not a script"},
    {"second.rc",
     "STRINGTABLE BEGIN 1, \"again\" 3001, \"un\" END\n"
     "BROWSEMENU MENU BEGIN END\n"},
    {"broken.rc", "STRINGTABLE BEGIN 2, \"lost\"\n"},
};

TEST(ResourceSet, MergesScriptsAndFindsByNumberOrName) {
  const ResourceSet set = ResourceSet::from_files(kScripts);
  ASSERT_NE(set.find_string(1), nullptr);
  EXPECT_EQ(*set.find_string(1), "one");  // the first definition stays
  EXPECT_EQ(*set.find_string(3001), "un");
  EXPECT_EQ(set.find_string(2), nullptr);  // its script is broken

  EXPECT_NE(set.find_dialog(resource_number(297)), nullptr);
  EXPECT_NE(set.find_dialog(resource_name("#297")), nullptr);
  EXPECT_EQ(set.find_dialog(resource_name("297")), nullptr);  // a name, not the number
  ASSERT_NE(set.find_menu(resource_name("browsemenu")), nullptr);
  EXPECT_EQ(set.find_menu(resource_name("browsemenu"))->items.size(), 1u);
  EXPECT_NE(set.find_accelerators(resource_name("Keys")), nullptr);
  ASSERT_NE(set.find_icon(resource_name("LOGO")), nullptr);
  EXPECT_EQ(set.find_icon(resource_name("LOGO"))->bytes, kIcon);
  EXPECT_EQ(set.find_icon(resource_name("NOSUCH")), nullptr);
}

TEST(ResourceSet, ReportsEachFaultWithItsScript) {
  const ResourceSet set = ResourceSet::from_files(kScripts);
  const std::vector<std::string> errors(set.errors().begin(), set.errors().end());
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "second.rc: string 1 is defined in another script too",
                        "second.rc: MENU BROWSEMENU is defined in another script too",
                        "broken.rc: line 2: expected END, found end of script",
                    }));
}

}  // namespace
}  // namespace kordin::rc
