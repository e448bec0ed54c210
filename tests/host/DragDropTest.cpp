// The host's drag and drop without the plug-in: a flavour's handler bound in the resource file,
// made per drag with the interfaces that hold its data; what a target's iterator sees of the
// promised flavours; and the handler taken in at the drop.
#include "host/ui/DragDrop.h"
#include "host/kernel/HostError.h"
#include "host/kernel/ImplementationRegistry.h"
#include "host/kernel/PlugInResources.h"

#include <gtest/gtest.h>

namespace
{
constexpr host::PMFlavor kTestFlavor = host::FlavorFromCode("TEST");
constexpr host::InterfaceID kValueIID = 0x9100;

// Data kept on an interface beside the handler. The value starts at 0, by which the last test
// tells a fresh handler from a used one.
class HeldValue : public host::IPMUnknown
{
public:
    explicit HeldValue(host::HostObject*) {}
    int value = 0;
};

class TestHandler : public host::CDataExchangeHandlerFor
{
public:
    using host::CDataExchangeHandlerFor::CDataExchangeHandlerFor;
    // Constant, so the differing HasFlavor answers below come from what the drag has promised, not
    // from the handler.
    bool HoldsData() const override { return true; }
    host::PMFlavor GetFlavor() const override { return kTestFlavor; }
};

// Null from constant initialisation, before the constructors of the registrations below run and
// put their classes on the list that RegisterList takes.
host::FactoryNode* head = nullptr;
host::FactoryRegistration<HeldValue> valueRegistration(head, 0x9002);
host::FactoryRegistration<TestHandler> handlerRegistration(head, 0x9001);

host::PlugInResources Bound()
{
    return host::PlugInResources::Parse(R"(<PlugInResources name="X" id="0x9000">
        <DataExchangeHandler flavor="TEST" implementation="0x9001"><Interface id="0x9100" implementation="0x9002"/></DataExchangeHandler>
        <DragDropTargetFlavorHelper implementation="0x9003"/></PlugInResources>)");
}
} // namespace

TEST(DragDrop, TheResourceFileBindsAFlavoursHandlerWithItsInterfacesAndTheTargetHelpers)
{
    const auto resources = Bound();
    ASSERT_EQ(resources.dataExchangeHandlers.size(), 1u);
    // The four characters, first one highest: T is 0x54, E 0x45, S 0x53, T 0x54.
    EXPECT_EQ(resources.dataExchangeHandlers[0].flavor, 0x54455354u);
    EXPECT_EQ(resources.dataExchangeHandlers[0].handler, 0x9001u);
    EXPECT_EQ(resources.dataExchangeHandlers[0].interfaces,
              (std::vector<std::pair<host::InterfaceID, host::ImplementationID>>{{0x9100, 0x9002}}));
    EXPECT_EQ(resources.dropTargetHelpers, std::vector<host::ImplementationID>{0x9003});
    // Codes of three, five and no characters are refused, and so is "DA F", which has four but
    // includes a space.
    for (const char* flavor : {"DAM", "DAMFX", "DA F", ""})
        EXPECT_THROW(host::PlugInResources::Parse(
                         std::string(R"(<PlugInResources name="X" id="1"><DataExchangeHandler flavor=")") +
                         flavor + R"(" implementation="1"/></PlugInResources>)"),
                     host::HostError)
            << flavor;
}

TEST(DragDrop, ADragPromisesItsFlavoursAndTheTargetTakesTheSourcesData)
{
    host::ImplementationRegistry registry;
    registry.RegisterList(0x9000, head);
    host::DragDropRegistry dragDrop;
    dragDrop.AddHandler(registry, Bound().dataExchangeHandlers[0]);

    host::DragDropController drag(dragDrop);
    EXPECT_EQ(drag.QueryHandler(host::FlavorFromCode("NONE")), nullptr);
    host::HostObject* handler = drag.QueryHandler(kTestFlavor);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(drag.QueryHandler(kTestFlavor), handler) << "one handler a flavour for the drag";
    // Written to the source's handler; the target must find it after the drop.
    handler->Query<HeldValue>(kValueIID)->value = 42;

    // Made before anything is promised and used again afterwards: the iterator reads the
    // controller's current state, not a snapshot.
    const host::DragDataIterator data(drag);
    EXPECT_FALSE(data.HasFlavor(kTestFlavor)) << "nothing promised yet";
    EXPECT_FALSE(drag.InternalizeDrag(0, kTestFlavor));
    // The drag needs its source handler, an item, and a flavour on that item before the target can
    // take it in. The item number 1 links the next two calls.
    drag.SetSourceHandler(handler);
    drag.AddDragItem(1);
    drag.AddItemFlavor(1, kTestFlavor, 0);
    EXPECT_TRUE(data.HasFlavor(kTestFlavor));
    EXPECT_EQ(data.GetExchangeResponse(kTestFlavor), host::DragDrop::kCanInternalize);
    EXPECT_FALSE(data.HasFlavor(host::FlavorFromCode("DAMF")));
    EXPECT_FALSE(drag.InternalizeDrag(host::FlavorFromCode("OTHR"), kTestFlavor)) << "an external flavour";
    // With 0 as the first argument the drop is taken in from the source's own handler; the call
    // above, naming an external flavour, is refused.
    ASSERT_TRUE(drag.InternalizeDrag(0, kTestFlavor));
    EXPECT_EQ(drag.GetTargetHandler()->Query<HeldValue>(kValueIID)->value, 42);

    // Another drag starts with fresh data.
    host::DragDropController next(dragDrop);
    // Each controller makes its own handler, so the 42 of the first drag does not reach this one.
    EXPECT_EQ(next.QueryHandler(kTestFlavor)->Query<HeldValue>(kValueIID)->value, 0);
    // Controllers made after the removal find no handler and answer null.
    dragDrop.RemoveHandler(kTestFlavor);
    host::DragDropController unbound(dragDrop);
    EXPECT_EQ(unbound.QueryHandler(kTestFlavor), nullptr);
}
