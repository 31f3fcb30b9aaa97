// tinygltf's implementation, compiled once for this target. Images decode through Debian's stb
// library; the model is only read, so its image writer stays out.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>
