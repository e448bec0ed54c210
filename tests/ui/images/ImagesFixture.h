#pragma once
// A server document with graphic frames that place real PNG files, the stand-in server with the
// demo fixture's binaries (5001 to 5003), and the asset store's file types and uploads answered
// here so a test sees every upload.

#include "tests/commonVrell/OrderServerFixture.h"

#include "commonVrell/document/KivraDocument.h"
#include "host/model/Links.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "ui/images/TarvoDAMAssetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

class ImagesFixture : public OrderServerFixture
{
protected:
    struct Upload
    {
        std::wstring name;
        std::wstring path;
        int32_t type = 0;
    };

    ImagesFixture();
    ~ImagesFixture() override;

    host::ScriptedFrontEnd& UI()
    {
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
    std::vector<std::wstring> Alerts();
    // A PNG in the test's folder.
    juce::File Png(const std::string& name, int size = 8);
    // A graphic frame on the page of the spread placing the file; none placed when it is empty.
    KivraPageItem Frame(int spread, const juce::File& file, int32_t binaryId = 0, int32_t eiId = 0);
    // The EI is in the document, checked out for editing unless said otherwise, of the kind.
    void AddEI(int32_t eiId, int32_t kind = 1, bool edited = true);
    int CountRequests(int32_t commandType) const { return static_cast<int>(RequestsOf(commandType).size()); }

    host::Document& Doc() { return *doc_; }

    KivraDocument document_;
    host::Document* doc_ = nullptr;
    std::vector<TarvoBinaryFileType> types_{{5, L"Photo"}, {6, L"Graphic"}};
    std::vector<Upload> uploads_;
    int32_t nextBinaryId_ = 7000;
    bool uploadsFail_ = false;
};

// The images dialog's table cells, by row.
juce::ToggleButton& ChoiceButton(juce::Component& dialog, int row, const std::string& which);
juce::ComboBox& TypeCombo(juce::Component& dialog, int row);
void PressOk(juce::Component& dialog);
