#include "files/file_link.h"

namespace {
FileLink g_neutralLink;
FileLink* g_link = &g_neutralLink;
}  // namespace

FileLink& GetFileLink() { return *g_link; }

void SetFileLink(FileLink* link) { g_link = link ? link : &g_neutralLink; }
