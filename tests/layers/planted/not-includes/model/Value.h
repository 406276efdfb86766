#pragma once
#include "platform/Base.h"
#include <QString>
#include <vector>

// #include "link/Transport.h"
/* The transport was included here:
#include "link/Transport.h"
*/
// A line comment that a backslash carries on to the next line \
#include "link/Transport.h"
inline const char* kIncludeLine = "#include \"link/Transport.h\"";
inline const char* kIncludeLines = R"(
#include "link/Transport.h"
)";
inline const char* kCommentOpen = "/*";
#include "platform/Base.h"
inline const char* kDelimited = R"x(")"
#include "link/Transport.h"
)x";
inline const char kQuote = '"'; /* a quote in quotes; a comment to the next line
#include "link/Transport.h" */
inline const int kThousand = 1'000; /* a thousand; a comment to the next line
#include "link/Transport.h" */
#include "platform/Base.h"
