#pragma once
// A junction of the maze: the directions open there, found once before its
// first frame. Ghost behaviours choose among them when a ghost enters it.
// Passages (wrap-around tunnels) move whatever enters them to the far side.

#include <vector>

#include "platform/core/engine.h"

namespace gb {

class Node : public Component {
  GB_COMPONENT(Node)

  LayerMask obstacleLayer;
  // Up, right, down, left, as far as open; never recomputed (a block a blast
  // clears later opens no new way at a node).
  std::vector<Vector2> availableDirections;

  void Describe(FieldVisitor& v) override {
    v.Field("obstacleLayer", obstacleLayer);
    v.Field("availableDirections", availableDirections, FieldFlags::kPrivate);
  }

 protected:
  void Start() override;
};

class Passage : public Component {
  GB_COMPONENT(Passage)

  ObjectRef connection;  // where whatever enters comes out

  void Describe(FieldVisitor& v) override { v.Field("connection", connection); }

 protected:
  void OnTriggerEnter2D(const Contact2D& other) override;
};

}  // namespace gb
