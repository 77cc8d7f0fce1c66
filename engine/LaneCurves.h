#pragma once

// The processor's block of lane values and flags, handed to the engine every block.
struct LaneCurves
{
    static constexpr int numLanes = 15;
    static constexpr int laneSize = 1024;
    static constexpr int numSidechainShapes = 3;
    static constexpr int sidechainShapeSize = 256;

    float values[numLanes][laneSize] {};
    bool custom[numLanes] {};   // the lane follows its values, not its default line
    bool enabled[numLanes] {};  // the lane's switch
    bool masterOn = false;      // the build lane's switch
    float sidechainShapes[numSidechainShapes][sidechainShapeSize] {};
};
