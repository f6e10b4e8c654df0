#pragma once

class QDialog;

// The frame every dialog of the tool shares: a fixed size, the title
// "Korvane Tessaro" and the window icon.
void frame_dialog(QDialog &dialog, int width, int height);
