/*
 * Registers the mesh pointer as a field; ownsCopy_ is not registered.
 */
#include "platform/render/MeshFilter.h"

namespace engine {

void MeshFilter::Describe(Fields<MeshFilter>& f) {
  f.Field("mesh", &MeshFilter::mesh_);
}

}  // namespace engine
