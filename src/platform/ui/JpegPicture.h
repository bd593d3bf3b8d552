#pragma once

// The JPEG format of the picture holder: ".jpg" and ".jpeg" files decoded by libjpeg.

// Registers the format (again is harmless). The screen's colour depth is taken at the first call:
// displays of 8 bits per pixel or less get colour JPEGs quantised.
void RegisterJpegPicture();

// Whether colour JPEGs are quantised for this display: its depth at the first call was 8 bits or less.
bool JpegQuantizeForDisplay();
