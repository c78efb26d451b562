#pragma once

// Band-limited wave-table builder: turns single-cycle waves into the mip tables that a
// WaveTableOsc plays. Not real-time: allocates; call it off the audio thread.

#include "synth/engine/WaveTableOsc.h"

// Cycle length used by the program for every wave.
constexpr int waveTableLength = 1024;

// Frames taken from a decoded wave.
constexpr int arbitraryWaveFrames = 32;

// In-place radix-2 complex FFT of n points (n a power of two), forward sign.
void fft (int n, double* re, double* im);

// Transforms one band-limited spectrum and stores it as the next table of the frame being
// filled. A scale of 0 means: normalise to a 0.999 peak. Returns the scale used, or 0 when
// the frame already holds its 10 tables or the spectrum has no finite non-DC content (then
// the table is all zeros).
float makeWaveTable (WaveTableSet& set, int n, double* re, double* im, double scale, double topFreq);
float makeWaveTable (WaveTableOsc* osc, int n, double* re, double* im, double scale, double topFreq);

// Builds the next frame from a spectrum of n bins (clobbers bins 0 and n/2 of the input).
WaveTableSet& fillTables (WaveTableSet& set, double* re, double* im, int n);
WaveTableOsc* fillTables (WaveTableOsc* osc, double* re, double* im, int n);

// The four "Classic" frames: sine, triangle, saw, square.
SharedWaveTables makeClassicWaveTables (int n);

// The Classic set at waveTableLength, built once per process and shared.
const SharedWaveTables& classicWaveTables();

// 32 frames from 32 consecutive n-sample cycles of samples (32 x n values are read).
SharedWaveTables makeArbitraryWaveTables (const float* samples, int n);

// Fill an oscillator in place (the Classic set at waveTableLength is the shared one).
void fillSineAndSaw (WaveTableOsc& osc, int n);
void fillArbitraryWaves (WaveTableOsc& osc, const float* samples, int n, int unused = 0);
