// The root of what the director shows: a node covering the whole design area.
#pragma once

#include "engine/core/Node.h"

namespace eng {

class Scene : public Node {
  public:
    /// An empty scene sized to the design area.
    static Ptr<Scene> create();
    bool init() override;

  protected:
    Scene() = default;
};

} // namespace eng
