// The pointers a host passes to the exports. A null pointer is refused with the call's own
// number before anything else happens: 605 "File name or path invalid" for a file name, 964
// "Incorrect number of parameters" for a value, a buffer, a text or an expression the call
// needs. (A null field name is an unknown field: FieldArgument reports 944.) The pointers a call
// takes as optional (KDERROR's text, a browse's title ...) are not checked.
#pragma once

namespace kordin::engine {

// Reports 964; returns false.
bool argument_missing();

// True when every pointer is given; otherwise false after 964.
template <typename... Pointers>
bool arguments_given(const Pointers*... pointers) {
  return ((pointers != nullptr) && ...) || argument_missing();
}

// True when the name is given; otherwise false after 605.
bool file_name_given(const char* name);

}  // namespace kordin::engine
