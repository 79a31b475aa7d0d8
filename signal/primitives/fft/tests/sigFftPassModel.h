// Test-side model of the complex FFT passes: pass plans and the twiddle table layout the plan code
// builds, and a scalar pass-by-pass evaluator of the butterfly formulas.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

namespace fftPassReference
{

template <class T>
struct Cpx
{
	T re, im;
};

// Memory at a chosen distance past a 64-byte boundary, with a guard zone on both sides.
template <class T>
class Buffer
{
public:
	Buffer(size_t count, size_t offsetBytes = 0)
	    : mCount(count), mTotal(bytes(count, offsetBytes)),
	      mRaw(static_cast<unsigned char*>(std::aligned_alloc(64, mTotal)))
	{
		std::memset(mRaw, kFill, mTotal);
		mData = reinterpret_cast<T*>(mRaw + 64 + offsetBytes);
	}
	// Nothing was written before or after the elements.
	bool guardsIntact() const
	{
		const unsigned char* begin = reinterpret_cast<const unsigned char*>(mData);
		const unsigned char* end = begin + mCount * sizeof(T);
		for (const unsigned char* p = mRaw; p < begin; ++p)
			if (*p != kFill)
				return false;
		for (const unsigned char* p = end; p < mRaw + mTotal; ++p)
			if (*p != kFill)
				return false;
		return true;
	}
	static constexpr unsigned char kFill = 0xA5;
	~Buffer() { std::free(mRaw); }
	Buffer(const Buffer&) = delete;
	Buffer& operator=(const Buffer&) = delete;
	T* data() { return mData; }
	const T* data() const { return mData; }
	size_t size() const { return mCount; }
	T& operator[](size_t i) { return mData[i]; }

private:
	static size_t bytes(size_t count, size_t offset) { return (count * sizeof(T) + offset + 128 + 63) / 64 * 64; }
	size_t mCount;
	size_t mTotal;
	unsigned char* mRaw;
	T* mData;
};

inline int64_t rev(int64_t i, int bits)
{
	int64_t r = 0;
	for (int b = 0; b < bits; ++b)
		r |= ((i >> b) & 1) << (bits - 1 - b);
	return r;
}

// Radices of every pass, the first included, as the passes' plan tables give them.
inline std::vector<int> floatRadices(int m)
{
	switch (m)
	{
	case 6: return {4, 4, 4};
	case 7: return {4, 4, 8};
	case 8: return {4, 4, 4, 4};
	case 9: return {4, 4, 8, 4};
	case 10: return {4, 4, 8, 8};
	case 11: return {4, 4, 8, 4, 4};
	}
	std::vector<int> r{4, 4};
	int s = 4;
	if (m & 1)
	{
		r.push_back(8);
		s = 7;
	}
	for (; s < m; s += 2)
		r.push_back(4);
	return r;
}

inline std::vector<int> doubleRadices(int m)
{
	switch (m)
	{
	case 4: return {4, 4};
	case 5: return {8, 4};
	case 6: return {8, 8};
	case 7: return {8, 4, 4};
	case 8: return {8, 8, 4};
	case 9: return {8, 8, 8};
	case 10: return {8, 8, 4, 4};
	case 11: return {4, 8, 4, 4, 4};
	case 13: return {4, 8, 8, 8, 4};
	case 15: return {4, 8, 8, 4, 8, 4};
	case 17: return {4, 8, 8, 4, 8, 4, 4};
	}
	return std::vector<int>(m / 2, 4);
}

// Offset of the (cos, −sin) pair of twiddle t for butterfly k in a pass section.
struct TwiddleSlot
{
	int64_t cos, sin;
};
inline TwiddleSlot twiddleSlot(bool isDouble, int radix, int64_t dist, int t, int64_t k)
{
	if (isDouble)
	{
		const int64_t g = 8 * (radix - 1);
		const int64_t c = g * (k / 4) + 8 * (t - 1) + k % 4;
		return {c, c + 4};
	}
	if (dist == 4)
		return {8 * (t - 1) + k, 8 * (t - 1) + 4 + k};
	const int64_t g = radix == 4 ? 48 : 112;
	const int64_t c = g * (k / 8) + 16 * (t - 1) + k % 8;
	return {c, c + 8};
}

inline int64_t sectionSize(bool isDouble, int radix, int64_t dist)
{
	if (isDouble)
		return 2 * (radix - 1) * dist;
	return dist == 4 ? 24 : (radix == 4 ? 6 : 14) * dist;
}

template <class T>
Cpx<T> add(Cpx<T> a, Cpx<T> b)
{
	return {a.re + b.re, a.im + b.im};
}
template <class T>
Cpx<T> sub(Cpx<T> a, Cpx<T> b)
{
	return {a.re - b.re, a.im - b.im};
}
// u − i·v and u + i·v
template <class T>
Cpx<T> minusI(Cpx<T> u, Cpx<T> v)
{
	return {u.re + v.im, u.im - v.re};
}
template <class T>
Cpx<T> plusI(Cpx<T> u, Cpx<T> v)
{
	return {u.re - v.im, u.im + v.re};
}

template <class T>
void radix4(Cpx<T> a, Cpx<T> b, Cpx<T> c, Cpx<T> d, bool inv, Cpx<T>* y)
{
	const Cpx<T> p = add(a, b), q = sub(a, b), s = add(c, d), t = sub(c, d);
	y[0] = add(p, s);
	y[2] = sub(p, s);
	y[1] = inv ? plusI(q, t) : minusI(q, t);
	y[3] = inv ? minusI(q, t) : plusI(q, t);
}

// u in sub-transform order.
template <class T>
void radix8(const Cpx<T>* u, bool inv, T h, Cpx<T>* y)
{
	const Cpx<T> a0 = add(u[0], u[4]), a1 = sub(u[0], u[4]), a2 = add(u[2], u[6]), a3 = sub(u[2], u[6]);
	const Cpx<T> b0 = add(u[1], u[5]), b1 = sub(u[1], u[5]), b2 = add(u[3], u[7]), b3 = sub(u[3], u[7]);
	y[0] = add(add(a0, a2), add(b0, b2));
	y[4] = sub(add(a0, a2), add(b0, b2));
	const Cpx<T> f = sub(a0, a2), g = sub(b0, b2);
	y[2] = inv ? plusI(f, g) : minusI(f, g);
	y[6] = inv ? minusI(f, g) : plusI(f, g);
	const Cpx<T> c1 = inv ? plusI(a1, a3) : minusI(a1, a3), d1 = inv ? plusI(b1, b3) : minusI(b1, b3);
	const Cpx<T> c3 = inv ? minusI(a1, a3) : plusI(a1, a3), d3 = inv ? minusI(b1, b3) : plusI(b1, b3);
	const T nh = -h;
	Cpx<T> e1, e3;
	if (inv)
	{
		e1 = {d1.re * h - d1.im * h, d1.im * h + d1.re * h};
		e3 = {d3.re * nh + d3.im * nh, d3.im * nh - d3.re * nh};
	}
	else
	{
		e1 = {d1.re * h + d1.im * h, d1.im * h - d1.re * h};
		e3 = {d3.re * nh - d3.im * nh, d3.im * nh + d3.re * nh};
	}
	y[1] = add(c1, e1);
	y[5] = sub(c1, e1);
	y[3] = add(c3, e3);
	y[7] = sub(c3, e3);
}

// The double kernels' untwiddled radix-8 first pass, with its own grouping.
inline void radix8First(const Cpx<double>* u, bool inv, double h, Cpx<double>* y)
{
	using C = Cpx<double>;
	const C a0 = add(u[0], u[4]), a1 = sub(u[0], u[4]), a2 = add(u[6], u[2]), a3 = sub(u[6], u[2]);
	const C b0 = add(u[1], u[5]), b1 = sub(u[1], u[5]), b2 = add(u[7], u[3]), b3 = sub(u[7], u[3]);
	const C e = {b3.re * h + b1.re * h, b3.im * h + b1.im * h};
	const C f = {b3.re * h - b1.re * h, b3.im * h - b1.im * h};
	y[0] = add(add(a0, a2), add(b2, b0));
	y[4] = sub(add(a0, a2), add(b2, b0));
	const C c = sub(a0, a2), d = sub(b2, b0);
	C y2 = {c.re - d.im, c.im + d.re}, y6 = {c.re + d.im, c.im - d.re};
	const C p = add(a1, e), mm = sub(a1, e);
	C y1 = {p.re - (f.im + a3.im), p.im + (f.re + a3.re)}, y7 = {p.re + (f.im + a3.im), p.im - (f.re + a3.re)};
	C y3 = {mm.re - (f.im - a3.im), mm.im + (f.re - a3.re)}, y5 = {mm.re + (f.im - a3.im), mm.im - (f.re - a3.re)};
	if (inv)
	{
		std::swap(y1, y7);
		std::swap(y2, y6);
		std::swap(y3, y5);
	}
	y[1] = y1;
	y[2] = y2;
	y[3] = y3;
	y[5] = y5;
	y[6] = y6;
	y[7] = y7;
}

inline float hConstant(float) { return std::bit_cast<float>(0x3F3504F4u); }
inline double hConstant(double) { return std::bit_cast<double>(0x3FE6A09E667F3BCCull); }

// Every pass over the whole array, one butterfly at a time, in natural output order.
template <class T>
std::vector<Cpx<T>> evaluate(const Cpx<T>* x, int m, const T* twiddles, bool inv)
{
	const bool isDouble = sizeof(T) == 8;
	const std::vector<int> radices = isDouble ? doubleRadices(m) : floatRadices(m);
	const int64_t n = int64_t(1) << m;
	const T h = hConstant(T());
	std::vector<Cpx<T>> a(n);
	const int r1 = radices[0];
	for (int64_t j = 0; j < n / r1; ++j)
	{
		Cpx<T> v[8], y[8];
		for (int p = 0; p < r1; ++p)
			v[p] = x[rev(r1 * j + p, m)];
		if (r1 == 4)
			radix4(v[0], v[1], v[2], v[3], inv, y);
		else
		{
			Cpx<T> u[8];
			for (int t = 0; t < 8; ++t)
				u[t] = v[rev(t, 3)];
			if constexpr (sizeof(T) == 8)
				radix8First(u, inv, h, y);
		}
		for (int q = 0; q < r1; ++q)
			a[r1 * j + q] = y[q];
	}
	const T* section = twiddles;
	int64_t span = r1;
	for (size_t pass = 1; pass < radices.size(); ++pass)
	{
		const int radix = radices[pass];
		const int64_t dist = span;
		span *= radix;
		const int bits = radix == 4 ? 2 : 3;
		for (int64_t b = 0; b < n; b += span)
			for (int64_t k = 0; k < dist; ++k)
			{
				Cpx<T> u[8], y[8];
				u[0] = a[b + k];
				for (int t = 1; t < radix; ++t)
				{
					const Cpx<T> v = a[b + k + rev(t, bits) * dist];
					const TwiddleSlot slot = twiddleSlot(isDouble, radix, dist, t, k);
					const T c = section[slot.cos], s = section[slot.sin];
					u[t] = inv ? Cpx<T>{c * v.re + s * v.im, c * v.im - s * v.re}
					           : Cpx<T>{c * v.re - s * v.im, c * v.im + s * v.re};
				}
				if (radix == 4)
					radix4(u[0], u[2], u[1], u[3], inv, y);
				else
					radix8(u, inv, h, y);
				for (int q = 0; q < radix; ++q)
					a[b + k + q * dist] = y[q];
			}
		section += sectionSize(isDouble, radix, dist);
	}
	return a;
}

}  // namespace fftPassReference
