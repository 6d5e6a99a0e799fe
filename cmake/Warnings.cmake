# Every target of the project compiles warning-free with these.
add_compile_options(-Wall -Wextra)
