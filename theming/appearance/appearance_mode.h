#pragma once

// The look the user chose apart from its colour: the monochrome preset ("grayscale") or not,
// dark or light.
struct AppearanceMode
{
    bool grayscale = false;
    bool dark = false;
};
