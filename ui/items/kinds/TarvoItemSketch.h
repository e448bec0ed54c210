#pragma once
// A sketch: a page plan whose pages hold modules.

#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/ServerObjects.h"

#include <memory>

class TarvoItemSketch : public TarvoItemOf<18, SOSketches>
{
public:
    class ModuleManager
    {
    public:
        // A module is a pair of values (first, second).
        using Module = std::pair<int32_t, int32_t>;

        class ModulePage
        {
        public:
            explicit ModulePage(int32_t key) : key_(key) {}
            virtual ~ModulePage() = default;

            int32_t GetKey() const { return key_; }
            const std::vector<Module>& GetModules() const { return modules_; }

        private:
            friend class ModuleManager;
            int32_t key_;
            std::vector<Module> modules_;
        };

        virtual ~ModuleManager() = default;

        void Clear() { pages_.clear(); }
        // Adds the module to the page of the key (a new page at the end when none) and keeps that
        // page sorted by second value, then first.
        void AddModule(int32_t pageKey, int32_t first, int32_t second);
        // In creation order.
        const std::vector<std::unique_ptr<ModulePage>>& GetPages() const { return pages_; }

    private:
        std::vector<std::unique_ptr<ModulePage>> pages_;
    };

    TarvoItemSketch() = default;
    explicit TarvoItemSketch(const SOBase& record) { Fill(record); }

    // The record names no position but its page geometries: name, owner and proprietary are
    // items 3 to 5.
    std::wstring GetName() const override { return GetTextItem(GetRecord().GetArray(), 3); }
    std::wstring GetTypeName() const override;

    int32_t GetOwnerUserId() const { return GetIntItem(GetRecord().GetArray(), 4); }
    std::wstring GetProprietary() const { return GetTextItem(GetRecord().GetArray(), 5); }
    const ModuleManager& GetModuleManager() const { return modules_; }

protected:
    void FillLists(const SOBase& record) override;

private:
    ModuleManager modules_;
};
