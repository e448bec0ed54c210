#pragma once
// Before a check-in the user may move its pages and information entities (EIs) to new workflow
// stages: two tables, one row per object the user may move, each with a combo box of the stages
// the workflow allows from the row's chosen stage. OK ends the dialog with 1; closing it, with 0.
// The rows are loaded once, from the server's stages of the objects; without an open document,
// ids or a server answer there are none, and the caller goes on without the dialog.

#include "common/ui/NorlaJuceDialogComponent.h"
#include "common/ui/TarvoBoxLayoutManager.h"
#include "host/ui/LeakDetector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct TarvoPageStageData;
struct TarvoEiStageData;
struct TarvoValidNextStageData;

class TarvoChangeStageDialog final : public NorlaJuceDialogComponent
{
public:
    // One table row.
    struct DataInfo
    {
        DataInfo(int32_t id, int32_t selected, std::wstring text, int32_t current)
            : objectId(id), selectedStage(selected), displayText(std::move(text)), currentStage(current)
        {
        }
        virtual ~DataInfo() = default;

        int32_t objectId;
        int32_t selectedStage;    // follows the row's combo box
        std::wstring displayText; // the page number, or the EI's name
        int32_t currentStage;
    };

    class StageComboBox;

    class StageTableListBoxModel : public juce::TableListBoxModel
    {
    public:
        StageTableListBoxModel(TarvoChangeStageDialog& dialog, bool pages) : dialog_(dialog), pages_(pages) {}
        ~StageTableListBoxModel() override = default;

        int getNumRows() override;
        void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
        void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
        juce::Component* refreshComponentForCell(int row, int column, bool selected,
                                                 juce::Component* existing) override;

        void SetPageStages(const std::map<int32_t, TarvoPageStageData>* stages) { pageStages_ = stages; }
        void SetEIStages(const std::vector<TarvoEiStageData>* stages) { eiStages_ = stages; }
        void SetValidNext(const std::vector<TarvoValidNextStageData>* validNext) { validNext_ = validNext; }
        void SetTable(juce::TableListBox* table) { table_ = table; }

        // The stages a row may move to, in the order they are offered: (id, name).
        std::vector<std::pair<int32_t, std::wstring>> OfferedStages(int row) const;
        std::wstring StageName(int32_t stageId) const;

    private:
        std::vector<DataInfo>& Rows() const;

        TarvoChangeStageDialog& dialog_;
        bool pages_;
        const std::map<int32_t, TarvoPageStageData>* pageStages_ = nullptr;
        const std::vector<TarvoEiStageData>* eiStages_ = nullptr;
        const std::vector<TarvoValidNextStageData>* validNext_ = nullptr;
        juce::TableListBox* table_ = nullptr;
    };

    class StageComboBox final : public juce::Component, public juce::ComboBox::Listener
    {
    public:
        StageComboBox(TarvoChangeStageDialog& dialog, bool pages);
        ~StageComboBox() override;

        // Fills the box with the row's offered stages and selects the row's stage, quietly.
        void Fill(const StageTableListBoxModel& model, int row);
        juce::ComboBox& GetComboBox() { return combo_; }
        int GetRow() const { return row_; }

        void resized() override;
        void comboBoxChanged(juce::ComboBox* combo) override;

    private:
        TarvoChangeStageDialog& dialog_;
        juce::ComboBox combo_;
        int row_ = -1;
        bool pages_;

        TARVO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StageComboBox)
    };

    TarvoChangeStageDialog(int32_t docId, const std::set<int32_t>& pageIds, const std::set<int32_t>& eiIds);
    ~TarvoChangeStageDialog() override;

    bool HasRows() const { return !pageRows_.empty() || !eiRows_.empty(); }
    // Every row whose chosen stage is not its current one; ids already in the map stay as they are.
    void GetChangedPages(std::map<int32_t, int32_t>& changed) const;
    void GetChangedEIs(std::map<int32_t, int32_t>& changed) const;

    const std::vector<DataInfo>& GetPageRows() const { return pageRows_; }
    const std::vector<DataInfo>& GetEIRows() const { return eiRows_; }
    juce::TableListBox& GetPagesTable() { return pagesTable_; }
    juce::TableListBox& GetEIsTable() { return eisTable_; }

    void buttonClicked(juce::Button* button) override;
    void resized() override;

private:
    void LoadRows(int32_t docId, const std::set<int32_t>& pageIds, const std::set<int32_t>& eiIds);
    static void SetUpTable(juce::TableListBox& table,
                           std::initializer_list<std::tuple<const wchar_t*, int, int, int, int>> columns);

    TarvoBoxLayoutManager layout_{TarvoBoxLayoutManager::kVertical};
    juce::TextButton okButton_;
    juce::Label pagesLabel_;
    juce::Label eisLabel_;
    juce::TableListBox pagesTable_;
    juce::TableListBox eisTable_;
    StageTableListBoxModel pagesModel_{*this, true};
    StageTableListBoxModel eisModel_{*this, false};
    std::vector<DataInfo> pageRows_;
    std::vector<DataInfo> eiRows_;
};
