// The web build draws through WebGL 2: OpenGL ES 3.0's header in place of libepoxy's (which
// loads desktop GL at run time; the browser's GL is linked in).
#pragma once

#include <GLES3/gl3.h>
