#pragma once

class QStyle;

namespace quillet {

/// The style of a group box: the application's, except that the frame is an etched line around
/// the background the group box fills, and the caption stands at the top left in a gap of the
/// frame's top line, which meets the caption's middle. One for the program, owned by the
/// application; needs the QApplication.
QStyle* groupBoxStyle();

}  // namespace quillet
