#pragma once

#include "renamer/fileList.h"

#include <memory>

namespace quillet {

/// The one list of files the program works on; it exists from initFileList to freeFileList.
extern std::unique_ptr<FileList> fileRecords;

/// fileRecords becomes a new, empty list.
void initFileList();
/// Releases every record and the list; nothing reads fileRecords afterwards.
void freeFileList();

}  // namespace quillet
