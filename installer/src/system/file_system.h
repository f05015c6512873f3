#pragma once
// The file-system calls of the engine, over UTF-8 paths. One header for the
// small modules that do the work:
//   file_listing.h    attributes and folder listing
//   folder_creation.h folders with their missing parents
//   file_removal.h    removal that never follows links, by handle
//   output_file.h     files for writing, small files read and replaced whole
//   wine_quirks.h     what only Wine needs (links it shows as plain files)
#include "system/file_listing.h"
#include "system/file_removal.h"
#include "system/folder_creation.h"
#include "system/output_file.h"
