// Element types of the signal-primitives library beyond the built-in ones.
#pragma once

// A complex value of two single-precision floats (the C32 suffix), 8 bytes, real part first.
struct sigC32
{
	float re;
	float im;
};
