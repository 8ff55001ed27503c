#pragma once
// The 34 one-time missions around the school: owns the table, merges the saved done
// marks at creation, and pays, marks and announces a mission when it is completed.
#include <string>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "kit/save/save_types.h"

namespace Velmora {

class Manager_Mission : public engine::Component, public engine::SceneSingleton<Manager_Mission> {
public:
    Manager_Mission();
    kit::StringGrid MissionList;

    int FindMissionNum(const std::string& ID) const;
    bool CheckDoneMission(const std::string& ID) const;
    void SetDoneMission(const std::string& ID);
    int CalcDoneMission() const;

    void awake() override;
};

} // namespace Velmora
