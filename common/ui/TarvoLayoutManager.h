#pragma once
// Arranges components in a row or a column. Each entry holds a component, a nested manager or an
// empty spacer, with a proportion (0 keeps the entry's minimum along the box; otherwise its
// share of the space left), a border width and flags for borders, alignment, expansion across
// the box and a kept aspect ratio. The components are not owned; nested managers and spacers are.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

struct TarvoLayoutSize
{
    int width = 0;
    int height = 0;
    friend bool operator==(const TarvoLayoutSize&, const TarvoLayoutSize&) = default;
};

class TarvoLayoutManager
{
public:
    enum Flags : int
    {
        kCentre = 0x0001,
        kBorderLeft = 0x0010,
        kBorderRight = 0x0020,
        kBorderTop = 0x0040,
        kBorderBottom = 0x0080,
        kAllBorders = 0x00F0,
        kCentreHorizontally = 0x0100,
        kAlignRight = 0x0200,
        kAlignBottom = 0x0400,
        kCentreVertically = 0x0800,
        kExpand = 0x2000,
        kShaped = 0x4000,
        kFixedMinimum = 0x8000,
    };

    // A component and the minimum it keeps.
    class ComponentLayout
    {
    public:
        explicit ComponentLayout(juce::Component* component);
        virtual ~ComponentLayout() = default;

        juce::Component* GetComponent() const { return component_; }
        // The component's natural minimum, by its type.
        TarvoLayoutSize GetMinSize() const;
        void SetBounds(int x, int y, int width, int height);

        TarvoLayoutSize minimum;

    private:
        juce::Component* component_;
    };

    // One entry of a manager.
    class ItemLayout
    {
    public:
        enum Kind : int
        {
            kNone = 0,
            kComponent = 1,
            kNested = 2,
            kSpacer = 3,
        };
        struct Spacer
        {
            TarvoLayoutSize size;
            bool shown = true;
        };

        ItemLayout(int proportion, int flags, int border);
        virtual ~ItemLayout();

        void SetComponent(juce::Component* component);
        void SetNested(std::unique_ptr<TarvoLayoutManager> nested);
        void SetSpacer(TarvoLayoutSize size);

        // The minimum with borders; stores the minimum without them.
        virtual TarvoLayoutSize CalcMin();
        virtual void SetDimension(juce::Point<int> position, TarvoLayoutSize size);
        // The content's current size with the flagged borders.
        virtual TarvoLayoutSize GetSize() const;

        bool IsShown() const;
        void Show(bool show);
        // The stored minimum with the flagged borders; a dimension of 0 stays 0.
        TarvoLayoutSize MinSizeWithBorders() const;

        int GetKind() const { return kind_; }
        int GetFlags() const { return flags_; }
        int GetProportion() const { return proportion_; }
        float GetRatio() const { return ratio_; }
        ComponentLayout* GetComponentLayout() const { return component_.get(); }
        TarvoLayoutManager* GetNested() const { return nested_.get(); }
        Spacer* GetSpacer() const { return spacer_.get(); }
        juce::Point<int> GetPosition() const { return position_; }
        TarvoLayoutSize GetMinSize() const { return minSize_; }
        // Where the content went at the last layout, inside the borders.
        juce::Rectangle<int> GetRectangle() const { return rectangle_; }

    private:
        void Clear();

        int kind_ = kNone;
        std::unique_ptr<ComponentLayout> component_;
        std::unique_ptr<TarvoLayoutManager> nested_;
        std::unique_ptr<Spacer> spacer_;
        int flags_;
        int proportion_;
        int border_;
        float ratio_ = 0.0f;
        juce::Point<int> position_;
        TarvoLayoutSize minSize_;
        juce::Rectangle<int> rectangle_;
    };

    TarvoLayoutManager() = default;
    // Deletes the entries from the last to the first.
    virtual ~TarvoLayoutManager();
    TarvoLayoutManager(const TarvoLayoutManager&) = delete;
    TarvoLayoutManager& operator=(const TarvoLayoutManager&) = delete;

    virtual void RecalcSizes() = 0;
    virtual TarvoLayoutSize CalcMin() = 0;
    // Before the index, or at the end when it is not below the count (a negative index too).
    // The manager that holds the entry's content: this one, the nested one, or null for an
    // entry without content.
    virtual TarvoLayoutManager* Insert(int index, std::unique_ptr<ItemLayout> item);
    virtual void ShowItems(bool show);
    virtual bool IsShown() const;

    void AddComponent(juce::Component* component, int proportion, int flags, int border);
    // Takes the nested manager and answers it.
    TarvoLayoutManager* AddLayout(TarvoLayoutManager* nested, int proportion, int flags, int border);
    // Lays every entry out in the rectangle (a dialog calls it from resized).
    void SetDimension(int x, int y, int width, int height);

    const std::vector<std::unique_ptr<ItemLayout>>& GetItems() const { return items_; }
    TarvoLayoutSize GetSize() const { return size_; }
    juce::Point<int> GetPosition() const { return position_; }

protected:
    std::vector<std::unique_ptr<ItemLayout>> items_;
    TarvoLayoutSize size_;
    juce::Point<int> position_;
};
