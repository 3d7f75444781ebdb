#include "customization/CostumePuppet.h"

namespace game {

void CostumePuppet::Describe(engine::Fields<CostumePuppet>& f) {
  f.Field("my_skin_id", &CostumePuppet::my_skin_id);
}

}  // namespace game
