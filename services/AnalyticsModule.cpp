#include "services/AnalyticsModule.h"

#include "platform/scene/TypeRegistry.h"

namespace KelTemplateNamespace {

// The events reach the analytics service once the collector client is wired in; until then the
// calls are accepted and dropped.
void AnalyticsModule::Initialize() { _initialized = true; }
void AnalyticsModule::LevelStartedEvent(const Progression&) {}
void AnalyticsModule::LevelCompletedEvent(const Progression&) {}
void AnalyticsModule::LevelFailedEvent(const Progression&) {}
void AnalyticsModule::LevelSkippedEvent(const Progression&) {}
void AnalyticsModule::CustomEvent(const std::string&, int, const std::vector<Parameter>&) {}
void AnalyticsModule::TransactionEvent(const std::string&, const std::string&, int, int64_t, int64_t,
                                       const std::string&, const std::string&) {}
void AnalyticsModule::ContentUnlockedEvent(const std::string&, int, int, const std::vector<Parameter>&) {}

int AnalyticsModule::GetRemoteIntValue(const std::string&, int defaultValue) const { return defaultValue; }
float AnalyticsModule::GetRemoteFloatValue(const std::string&, float defaultValue) const { return defaultValue; }
bool AnalyticsModule::GetRemoteBoolValue(const std::string&, bool defaultValue) const { return defaultValue; }

void AnalyticsModule::RegisterType() { Engine::TypeRegistry::Instance().Component<AnalyticsModule>("AnalyticsModule"); }

}  // namespace KelTemplateNamespace
