// Whether this build runs under the address checker. Memory the program
// manages itself tells the checker what it hands out and takes back, so that
// a use of freed memory is still caught there.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define EMBERFALL_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EMBERFALL_ADDRESS_CHECKED 1
#endif
#endif
