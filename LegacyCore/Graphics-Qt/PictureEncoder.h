// The PNG and JPEG encoder of the image objects (CImageX), over Qt. Until it
// is installed, writing a picture fails with 'CIma' 1.
#pragma once

// Installs the encoder; called at start-up by programs that link Qt. Calling
// it again changes nothing.
void sRegisterPictureEncoder();
