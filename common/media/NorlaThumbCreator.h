#pragma once
// The two PNG thumbnails that travel with a file uploaded as a binary asset: "<stem>_small.png"
// fitting 200 x 200 pixels and "<stem>_medium.png" fitting 500 x 500, made in a temporary folder
// (the upload passes the local repository's, KivraRepositorioLocal::ForCurrentUser().GetTempPath())
// and removed after the upload. Any format the image library reads is a source; PostScript, EPS and
// PDF are rasterised at 300 dpi (first page) by its readers, through the in-process Ghostscript.

#include <string>

class NorlaThumbCreator
{
public:
    explicit NorlaThumbCreator(std::wstring temporaryFolder);
    virtual ~NorlaThumbCreator() = default;

    // True when both thumbnails were written. A missing source gives false and logs nothing;
    // one the image library cannot read logs an error.
    bool Create(const std::wstring& sourcePath);
    std::wstring GetSmallPath() const { return smallPath_; }
    std::wstring GetMediumPath() const { return mediumPath_; }
    // Removes the thumbnails made so far.
    void RemoveFiles();

private:
    std::wstring temporaryFolder_;
    std::wstring smallPath_;
    std::wstring mediumPath_;
};
