#pragma once
// The program-wide list of selected items that the asset panel, the task display and query
// execution read. No view sets it yet, so readers see it empty; the interface stays for the one
// that will.

#include <vector>

class TarvoItem;

class TarvoSelectionInterface
{
public:
    virtual void SetSelection(const std::vector<TarvoItem*>& items) = 0;
    virtual void Notify(int a, int b) = 0;
    virtual const std::vector<TarvoItem*>& GetSelection() const = 0;
    virtual ~TarvoSelectionInterface() = default;
};

// Hears selection changes.
class TarvoSelectionListener
{
public:
    virtual ~TarvoSelectionListener() = default;
    virtual void SelectionChanged(const std::vector<TarvoItem*>& previous,
                                  const std::vector<TarvoItem*>& current) = 0;
    virtual void SelectionNotified(int a, int b) = 0;
};

class TarvoCurrentSelection : public TarvoSelectionInterface
{
public:
    static TarvoCurrentSelection& Instance();

    // Nothing when the vector holds the same items in the same order.
    void SetSelection(const std::vector<TarvoItem*>& items) override;
    void Notify(int a, int b) override;
    const std::vector<TarvoItem*>& GetSelection() const override { return current_; }

    void AddListener(TarvoSelectionListener* listener) { listeners_.push_back(listener); }
    // Forgets the listeners and releases every item held (shutdown).
    void Clear();

private:
    TarvoCurrentSelection() = default;
    ~TarvoCurrentSelection() override = default;

    std::vector<TarvoItem*> current_;
    std::vector<TarvoItem*> previous_;
    std::vector<TarvoSelectionListener*> listeners_;
};
