#pragma once
// Whether an answer's attached files are worth deflating. Documents, images and archives are
// mostly compressed already; deflating them costs the server more time than the wire saves, so a
// server may send such an answer plain although the client asked for a compressed one. Pieces
// spread over each file are deflated at the fastest level, weighted by the file's size.

#include <filesystem>
#include <vector>

class AttachmentCompressibility
{
public:
    // True when the files, taken together, would shrink by a tenth or more. No files: true.
    static bool WorthDeflating(const std::vector<std::filesystem::path>& files);
};
