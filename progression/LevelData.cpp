#include "progression/LevelData.h"

namespace KelTemplateNamespace {

// Pure, to keep the base abstract, but every derived asset's destructor still runs it.
LevelData::~LevelData() = default;

}  // namespace KelTemplateNamespace
