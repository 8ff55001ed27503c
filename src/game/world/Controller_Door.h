#pragma once
// What every door of the school shares: its open flag, the time its motion takes, its mission
// read from the scene's names when the scene starts, and the leaves that follow DoOpen and
// DoClose. Each kind of door decides who opens it and names its mission and leaves.
#include <string>

#include "engine/core/component.h"
#include "game/world/DoorLeaves.h"

namespace Velmora {

class Controller_Door : public engine::Component {
public:
    bool isOpened = false;
    float movingSpeed = 0.5f;
    bool isMissionDone = false;
    std::string myMissionID;

    void DoOpen();
    void DoClose();

    void start() override;
    void update() override;

    const DoorLeaves& leaves() const { return m_leaves; }

protected:
    // The mission this door stands for, or empty for none.
    virtual std::string FindMissionID() const = 0;
    // Registers the leaves with their open poses (the shut pose is where they stand).
    virtual void AddLeaves(DoorLeaves& leaves) = 0;
    // Completes the door's mission unless it was done when the scene started; the catalogue
    // refuses a second completion.
    void CompleteMission();
    // "Lv1_Classroom" for the door object under it: the parent's name, or empty.
    std::string ParentName() const;
    // Whether a body with this tag opens the door (and earns it, for the player).
    virtual bool OpensFor(const std::string& tag) const = 0;
    virtual bool EarnedBy(const std::string& tag) const = 0;
    // Someone opens it: the flag, the motion, and the mission for the player.
    void OpenFor(const std::string& tag);

    DoorLeaves m_leaves;
};

// Emergency exits and entrances: the player on foot, the player's car and people open them
// as they come and shut them as they go (no count: the first to leave shuts it); the player
// and the car complete their mission.
class Controller_PassDoor : public Controller_Door {
public:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

protected:
    bool OpensFor(const std::string& tag) const override;
    bool EarnedBy(const std::string& tag) const override;
};

} // namespace Velmora
