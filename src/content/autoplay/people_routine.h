#pragma once
// `velmora --autoplay people`: the tour of the school's thirteen people on foot, cleared
// when every talk has paid its mission.
#include <memory>

#include "content/autoplay/autoplay_routine.h"
#include "content/autoplay/people_tour.h"

namespace Velmora::content::autoplay {

class PeopleRoutine : public AutoplayRoutine {
  public:
    bool doneBefore(engine::Engine& engine) const override;
    void begin(engine::Engine& engine) override;
    RoutineStatus step(engine::Engine& engine, float dtS) override;
    void end(engine::Engine& engine) override;

  private:
    std::unique_ptr<PeopleTour> m_tour;
};

} // namespace Velmora::content::autoplay
