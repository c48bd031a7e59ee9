# cmake-format's settings for this tree: the line length of the C++ code,
# two-space indents, lower-case commands.
with section("format"):
    line_width = 100
    tab_size = 2
    command_case = "lower"
    keyword_case = "upper"
    dangle_parens = False
    max_subgroups_hwrap = 3
    max_pargs_hwrap = 8

with section("markup"):
    enable_markup = False
