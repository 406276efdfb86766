// Fuzz target of the numeric edit's display types: both parses of a typed
// text, for every display type under the screens' settings and degenerate
// ones (input format in NumEditCases.h). A result that is not nothing, keep, no
// number or a position within the range aborts; so does a text without a
// leading number that moves the position, and, for a setting made for the
// input's type, a new position whose text does not read back as a position
// with the same text.
#include "NumEditCases.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const numcases::Input input = numcases::Decode(data, size);
    std::string why;
    if (!numcases::Check(input, &why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::abort();
    }
    return 0;
}
