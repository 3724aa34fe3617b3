#include "arguments.h"

#include <cstdio>

namespace kordin_tool {

namespace {

// "--x" and "--x=..." are options; "-" alone and negative numbers ("-5") are arguments.
bool is_option(const std::string& argument) {
  return argument.size() > 2 && argument.compare(0, 2, "--") == 0;
}

const OptionSpec* find_option(const std::vector<OptionSpec>& options, const std::string& name) {
  for (const OptionSpec& option : options) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

bool asks_for_help(const Arguments& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") return false;
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}

bool parse_arguments(const Arguments& arguments, const std::vector<OptionSpec>& options,
                     Invocation& invocation) {
  bool options_end = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!options_end && argument == "--") {
      options_end = true;
      continue;
    }
    if (options_end || !is_option(argument)) {
      invocation.positional.push_back(argument);
      continue;
    }
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const OptionSpec* option = find_option(options, name);
    if (option == nullptr) {
      std::fprintf(stderr, "kordin: unknown option '--%s'\n", name.c_str());
      return false;
    }
    if (invocation.has(name) && !option->repeats) {
      std::fprintf(stderr, "kordin: --%s is given twice\n", name.c_str());
      return false;
    }
    std::string value;
    if (equals != std::string::npos) {
      if (!option->takes_value) {
        std::fprintf(stderr, "kordin: --%s takes no value\n", name.c_str());
        return false;
      }
      value = argument.substr(equals + 1);
    } else if (option->takes_value) {
      if (i + 1 >= arguments.size()) {
        std::fprintf(stderr, "kordin: --%s needs a value\n", name.c_str());
        return false;
      }
      value = arguments[++i];
    }
    invocation.options[name] = value;
    invocation.lists[name].push_back(value);
  }
  return true;
}

}  // namespace kordin_tool
