// The page's sine, cosine and tangent of a float: the C library's double
// functions, rounded to float. The game's own Sin, Cos and Tan
// (platform/math.h) are worked out that way on every build and bring the
// double functions into the page anyway; the renderer's and the sound
// makers' float calls share them here instead of bringing the float family
// (its own argument reduction and polynomials, about 1 KB gzip) as well. The
// double result rounded to float is the nearest float to the true value but
// in the rarest of ties, as the float functions aim for too.
//
// Built with -fno-builtin (CMakeLists.txt), so that the compiler does not
// turn these bodies back into calls of themselves.
#include <cmath>

extern "C" {

float sinf(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float cosf(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float tanf(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }

}  // extern "C"
