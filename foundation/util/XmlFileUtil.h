#pragma once
// Making sure one of the program's XML files exists and loading it.

#include <string>

class CXmlDoc;

// Creates the file when it is missing (a gb2312 declaration and an empty root
// element named rootName), then loads it into doc with the cursor at the top.
// Returns 1 when the file was read. When it is damaged (not well-formed, its
// top element not rootName, or a folder or a loop of links in its place), it
// is moved aside (MoveFileAside: path + ".bad", or a numbered name beside an
// earlier one), the user is told ("读取%s文件失败" with displayName), a fresh
// file is created and loaded, and 0 is returned so the caller knows the old
// content was not read. A file that is there but may not be read now
// (permissions, an I/O error) is left as it is: the user is told the same,
// doc gets the fresh text in memory only, and 0 is returned.
int CreateXmlFileIfMissing(const std::string& path, CXmlDoc& doc, const std::string& displayName,
                           const std::string& rootName);
