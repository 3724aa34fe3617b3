// A command's arguments: its positional arguments and its options ("--name VALUE",
// "--name=VALUE" or a flag "--name"); "--" ends the options.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kordin_tool {

using Arguments = std::vector<std::string>;

struct OptionSpec {
  const char* name;  // without the dashes
  bool takes_value;
  bool repeats = false;  // may be given more than once (values() lists them)
};

struct Invocation {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // a flag maps to ""

  bool has(const std::string& name) const { return options.count(name) != 0; }
  std::string value(const std::string& name) const {
    const auto found = options.find(name);
    return found != options.end() ? found->second : std::string();
  }
  // Every value of an option that repeats, in the order given.
  std::vector<std::string> values(const std::string& name) const {
    const auto found = lists.find(name);
    return found != lists.end() ? found->second : std::vector<std::string>();
  }
  std::map<std::string, std::vector<std::string>> lists;
  const std::string& at(size_t i) const { return positional[i]; }
  size_t count() const { return positional.size(); }
};

// True when the arguments ask for help (--help or -h before any "--").
bool asks_for_help(const Arguments& arguments);

// Parses the arguments against the command's options: false after printing why (an unknown
// option, a missing value, an option given twice).
bool parse_arguments(const Arguments& arguments, const std::vector<OptionSpec>& options,
                     Invocation& invocation);

}  // namespace kordin_tool
