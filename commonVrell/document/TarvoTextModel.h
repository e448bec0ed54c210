#pragma once
// Text-flow ids of a story and of its table cells: numbers unique within a document that stay
// with the text across check-outs and check-ins. They are kept on the story (the session
// plug-in's text-flow data) and new ones come from the document record's counter.

#include "common/NorlaSerializable.h"

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <map>

class TarvoTextModel
{
public:
    class TextModelData : public NorlaSerializable
    {
    public:
        static constexpr int32_t kVersion = 1;

        class GridAddressKey
        {
        public:
            GridAddressKey(uint32_t table, uint32_t row, uint32_t column)
                : table(table), row(row), column(column)
            {
            }
            GridAddressKey(const GridAddressKey&) = default;
            GridAddressKey& operator=(const GridAddressKey&) = default;
            virtual ~GridAddressKey() = default;

            friend bool operator<(const GridAddressKey& a, const GridAddressKey& b)
            {
                if (a.table != b.table)
                    return a.table < b.table;
                return a.row != b.row ? a.row < b.row : a.column < b.column;
            }

            uint32_t table;
            uint32_t row;
            uint32_t column;
        };

        // Loads what the story stores.
        explicit TextModelData(const host::UIDRef& story);
        // Stores the data when it changed; a failure is logged, never thrown.
        ~TextModelData() override;
        TextModelData(const TextModelData&) = delete;
        TextModelData& operator=(const TextModelData&) = delete;

        bool Write(NorlaSerializer& s) const override;
        bool Read(NorlaSerializer& s) override;

        host::UIDRef story;
        bool dirty = false;
        int32_t storyTextFlowId = 0;
        std::map<GridAddressKey, int32_t> cells;
    };

    explicit TarvoTextModel(const host::UIDRef& story) : story_(story) {}
    virtual ~TarvoTextModel() = default;

    int32_t GetStoryTextFlowId();
    int32_t GetCellTextFlowId(uint32_t table, uint32_t row, uint32_t column);
    // The id itself when not 0; otherwise the next one of the document's counter (1 without
    // a document record).
    int32_t NewTextFlowId(int32_t id);

private:
    host::UIDRef story_;
};
