#pragma once
// A table of entry points (a struct of std::function slots) installed at start-up, and the scope
// in which a test replaces some of them: the scope starts as a copy of the table in force, is
// changed through ->, and puts the previous table back when it goes. Scopes nest; the innermost
// one is in force.

#include <atomic>

template <class Table>
class SeamTable
{
public:
    explicit SeamTable(Table installed) : installed_(std::move(installed)) {}

    const Table& Current() const
    {
        const Table* scoped = scoped_.load();
        return scoped != nullptr ? *scoped : installed_;
    }
    // An open scope keeps its own table until it goes.
    void Install(Table table) { installed_ = std::move(table); }

    template <class>
    friend class ScopedSeamTable;

private:
    Table installed_;
    std::atomic<const Table*> scoped_{nullptr};
};

template <class Table>
class ScopedSeamTable
{
public:
    explicit ScopedSeamTable(SeamTable<Table>& table)
        : table_(table), seams_(table.Current()), previous_(table.scoped_.load())
    {
        table_.scoped_ = &seams_;
    }
    ~ScopedSeamTable() { table_.scoped_ = previous_; }
    ScopedSeamTable(const ScopedSeamTable&) = delete;
    ScopedSeamTable& operator=(const ScopedSeamTable&) = delete;

    Table* operator->() { return &seams_; }
    Table& operator*() { return seams_; }

private:
    SeamTable<Table>& table_;
    Table seams_;
    const Table* previous_;
};
