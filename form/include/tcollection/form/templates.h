// The two templates the window is built around, in the order FormCreate
// loads them into Templates[0] and Templates[1]: the .cpp template, shown on
// the first page, then the .h template. The names are relative, so both are
// looked up in the current directory.
#pragma once

#include <array>

namespace tcollection::form {

inline constexpr std::array<const char*, 2> TemplateFiles = {"CPP.txt", "H.txt"};

}  // namespace tcollection::form
