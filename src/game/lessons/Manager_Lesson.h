#pragma once
// The twenty lessons of the school: owns the table, merges the saved done marks at
// creation, pays, marks and announces a lesson once when it is completed, and keeps the
// player's licence level.
#include <string>

#include "engine/core/component.h"
#include "engine/core/singleton.h"
#include "kit/save/save_types.h"

namespace engine {
class GameObject;
}

namespace Velmora {

class Manager_Lesson : public engine::Component, public engine::SceneSingleton<Manager_Lesson> {
public:
    Manager_Lesson();

    int LicenseLevel = 0;
    kit::StringGrid LessonList;
    engine::GameObject* UI_Popup = nullptr;

    int FindLessonNum(const std::string& ID) const;
    bool CheckDoneLesson(const std::string& ID) const;
    void SetDoneLesson(const std::string& ID);
    int CalcDoneLesson(bool isAll) const;
    bool CheckDoneLessonAll() const;
    static std::string GetCourseName(const std::string& ID);
    void SaveLicenseLevel(int LEVEL);
    void ShowPopupFor004();

    void awake() override;
};

} // namespace Velmora
