#pragma once
// Fitting a text into the room a layout gives it. The words are kept as they
// are: a text (a label, or a label item) that would run past its room is
// scaled down evenly to fit, never up, so a text that fits keeps its size.
namespace eng {
class Node;
}

namespace textfit {

// Scales the node to min(1, width / its content width) on both axes; false
// (and the node unchanged) when the text already fits or there is no node.
bool shrinkToWidth(eng::Node* text, float width);

// The same for both sides of a box (a side of 0 is free).
bool shrinkToBox(eng::Node* text, float width, float height);

} // namespace textfit
