/*
 * Holds the program's one file list in a global pointer that is null outside its lifetime.
 */
#include "fileRecords.h"

namespace quillet {

std::unique_ptr<FileList> fileRecords;

void initFileList()
{
    fileRecords = std::make_unique<FileList>();
}

void freeFileList()
{
    fileRecords.reset();
}

}  // namespace quillet
