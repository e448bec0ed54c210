#pragma once
// The plug-in's handle on one page of an open document: number, side, name and geometry, the
// items on it, deleting it, moving items between pages with their layers, making and placing
// frames, and exporting it as a PDF with a named preset.

#include "commonVrell/handles/VrellObject.h"

#include <string>
#include <vector>

class VrellPageItem;

class VrellPage : public VrellObject
{
public:
    VrellPage() = default;
    VrellPage(host::Database* database, host::UID page) : VrellObject(database, page) {}
    VrellPage(const VrellPage&) = default;
    VrellPage& operator=(const VrellPage&) = default;
    virtual ~VrellPage();

    // 1 unisided, 2 right, 3 left; 0 for anything else.
    int GetPageSide() const;
    // The side as the server numbers it, the other way round: 1 unisided (or unknown), 2 left,
    // 3 right.
    int GetServerPageSide() const;
    int GetPageNumber() const;
    std::wstring GetPageName() const;
    int GetPageNumberValue() const;
    host::UIDRef GetSpread() const;
    PMPoint GetOrigin() const;
    PMPoint GetMarginBoxCorner() const;
    PMPoint GetMarginOrigin() const;
    void GetMarginAreaSize(double& width, double& height) const;
    void GetSize(double& width, double& height) const;
    void GetSpreadBounds(double& x, double& y, double& width, double& height) const;
    void GetPageItems(host::UIDList& list, bool descend, bool texts, bool groups, bool cells) const;
    bool Delete();
    bool CopyItemsWithLayers(const std::vector<VrellPageItem>& items, PMPoint& origin,
                             std::vector<std::wstring>& names, std::vector<int>& indices,
                             std::vector<bool>& flags) const;
    void PasteItemsWithLayers(host::UIDList& pasted, const std::vector<std::wstring>& names,
                              const std::vector<int>& indices, const std::vector<bool>& flags,
                              const PMPoint& sourceOrigin) const;
    VrellPageItem CreateFrame(bool relativeToMargins, double x, double y, double width, double height) const;
    void SetFramePlacement(const VrellPageItem& item, bool relativeToMargins, double x, double y,
                           double width, double height) const;
    bool ExportPDF(const std::wstring& path, const std::wstring& presetName, double* width, double* height,
                   const std::wstring& pageText) const;

protected:
    host::Document* Doc() const;
};
