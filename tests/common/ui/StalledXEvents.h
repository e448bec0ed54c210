#pragma once

namespace juce
{
class Component;
}

// JUCE reads its X events when its connection's socket has data. Events that a round trip (a
// timer asking the server for the focus or a window's state: JUCE's own, or a test's polling
// isShowing()) has already read into Xlib's queue wait there until more data comes, and in a
// test none comes: a key sent through the server could wait for ever. Called once the key is
// sent: on each turn of the loop, events waiting in the queue are handed to JUCE's reader of the
// connection. The watch ends once queue and socket have stayed empty for a few turns (the key
// was read), or with the window.
void ReadStalledXEventsUntilRead(juce::Component& window);
