#pragma once

class NodeList;

// The nodes the board holds for the active workspace, as the stores that read them see them.
class HeldNodes
{
public:
    virtual ~HeldNodes() = default;

    virtual const NodeList &heldNodes() const = 0;
};
