// Shared by the dimer search and the tests.
#pragma once

namespace quillabet {

// Whether the codes x and y, taken at their most permissive, can pair.
bool CanPair(char x, char y);

}  // namespace quillabet
