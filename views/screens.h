#pragma once

// Hands the frame the screens and dialogs of the data views: called once by the
// program before its application object starts.
void RegisterScreens();
