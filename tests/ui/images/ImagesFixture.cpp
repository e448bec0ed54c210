#include "tests/ui/images/ImagesFixture.h"

#include "tests/support/Snapshot.h"

#include "host/ui/ComponentDriver.h"
#include "tools/content-server/OperationHandlers.h"
#include "ui/images/InsertImagesDialogComp.h"

#include <stdexcept>

ImagesFixture::ImagesFixture()
{
    // The workflows' lookups too: the import palette lists the virtual paths of a CE.
    InstallLookups(StandInServer(), model_);
    // Which binaries exist (100), their imports (80) and exchange files (99).
    InstallBinaryExistOperations(StandInServer(), model_);
    InstallBinaryOperations(StandInServer(), model_);
    document_ = NewServerDocument(L"images", 2, 900);
    doc_ = dynamic_cast<host::Document*>(document_.GetDatabase());
    // Both callbacks use this fixture, so they must not stay in the store after it is gone. The
    // return type is spelled out so that types_ is handed out by reference, not as a copy.
    DAMAssetStore().fileTypes = [this]() -> const std::vector<TarvoBinaryFileType>& { return types_; };
    DAMAssetStore().importImage = [this](const std::wstring& name, const std::wstring& path, int32_t type)
    {
        // An attempt is noted even when it is set to fail. A failure gives 0 and uses up no id, so
        // successful uploads get 7000, 7001 and so on.
        uploads_.push_back({name, path, type});
        return uploadsFail_ ? 0 : nextBinaryId_++;
    };
}

ImagesFixture::~ImagesFixture()
{
    ResetDAMAssetStore();
}

std::vector<std::wstring> ImagesFixture::Alerts()
{
    std::vector<std::wstring> texts;
    for (const host::RecordedUI& alert : UI().GetRecorded("alert"))
        texts.push_back(alert.text);
    return texts;
}

juce::File ImagesFixture::Png(const std::string& name, int size)
{
    const juce::File file = File(name);
    WritePngFile(juce::Image(juce::Image::RGB, size, size, true), file.getFullPathName().toStdString());
    return file;
}

KivraPageItem ImagesFixture::Frame(int spread, const juce::File& file, int32_t binaryId, int32_t eiId)
{
    const host::UID spreadUID = Doc().GetSpreads().at(static_cast<std::size_t>(spread));
    const host::UID frame =
        Doc().CreateFrame(spreadUID, Doc().GetLayers()[0], {40, 40, 100, 100}, host::FrameContent::Graphic);
    if (file != juce::File())
        host::Links::PlaceFile(Doc(), frame, file);
    KivraPageItem item(&Doc(), frame);
    if (binaryId != 0)
        item.SetBinaryId(binaryId);
    if (eiId != 0)
        item.SetEIId(eiId);
    return item;
}

void ImagesFixture::AddEI(int32_t eiId, int32_t kind, bool edited)
{
    document_.SetEIInfo(eiId, eiId, 0, edited, true);
    document_.SetEIKind(eiId, kind);
}

namespace
{
juce::Component& FindByID(juce::Component& root, const std::string& id)
{
    if (root.getComponentID() == juce::String(id))
        return root;
    for (juce::Component* child : root.getChildren())
    {
        // A miss in one child arrives as an exception and is swallowed so that the next sibling is
        // tried; only when no child has the id does the throw below leave this level.
        try
        {
            return FindByID(*child, id);
        }
        catch (const std::out_of_range&)
        {
        }
    }
    throw std::out_of_range("no component " + id);
}

juce::Component& Cell(juce::Component& dialog, int row, int column)
{
    auto& table = dynamic_cast<InsertImagesDialogComp&>(dialog).GetTable();
    table.updateContent();
    // The table keeps cell components only for rows in view, so the row is scrolled in before its
    // cell is asked for.
    table.scrollToEnsureRowIsOnscreen(row);
    juce::Component* cell = table.getCellComponent(column, row);
    if (cell == nullptr)
        throw std::out_of_range("no cell in row " + std::to_string(row));
    return *cell;
}
} // namespace

juce::ToggleButton& ChoiceButton(juce::Component& dialog, int row, const std::string& which)
{
    return dynamic_cast<juce::ToggleButton&>(FindByID(
        Cell(dialog, row, InsertImagesDialogComp::kChoiceColumn), "row" + std::to_string(row) + "." + which));
}

juce::ComboBox& TypeCombo(juce::Component& dialog, int row)
{
    return dynamic_cast<juce::ComboBox&>(FindByID(Cell(dialog, row, InsertImagesDialogComp::kTypeColumn),
                                                  "row" + std::to_string(row) + ".type"));
}

void PressOk(juce::Component& dialog)
{
    auto& ok = dynamic_cast<juce::Button&>(FindByID(dialog, "ok"));
    // Calls the dialog's handler directly, so the handler has run when this returns; triggerClick
    // would act later, from the message loop.
    dynamic_cast<juce::Button::Listener&>(dialog).buttonClicked(&ok);
}
