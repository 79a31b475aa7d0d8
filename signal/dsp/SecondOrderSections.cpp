// Conjugate pairing and second-order sections of filter designs.
#include "signal/dsp/SecondOrderSections.h"

#include <algorithm>
#include <cmath>

namespace Morvellan::DSP::Tool::Filter {

namespace {
using C = std::complex<float>;
constexpr uint32_t kMaxRoots = 512;

bool isReal(C v, float tol)
{
	return v.imag() == 0.0f || std::fabs(v.imag()) < tol;
}
} // namespace

bool pairComplexConjugates(C* x, uint32_t count, float tol)
{
	if (count > kMaxRoots)
		return false;
	C tmp[kMaxRoots];
	uint32_t k = 0;
	for (uint32_t i = 0; i < count; ++i)
		if (!isReal(x[i], tol))
			tmp[k++] = x[i];
	const uint32_t complexCount = k;
	for (uint32_t i = 0; i < count; ++i)
		if (isReal(x[i], tol))
			tmp[k++] = C(x[i].real(), 0.0f);
	std::copy(tmp, tmp + count, x);

	// Selection sort by real part; a real value never moves in front of a complex one.
	for (uint32_t i = 0; i < count; ++i)
	{
		uint32_t choice = i;
		for (uint32_t j = i + 1; j < count; ++j)
		{
			const bool jComplex = x[j].imag() != 0.0f;
			const bool choiceReal = x[choice].imag() == 0.0f;
			if (x[j].real() < x[choice].real() && (jComplex || choiceReal))
				choice = j;
		}
		std::swap(x[i], x[choice]);
	}
	for (uint32_t m = 0; m + 1 < complexCount; m += 2)
		if (x[m].imag() > x[m + 1].imag())
			std::swap(x[m], x[m + 1]);

	// Pairs of equal real parts form groups; within a group each slot gets the value with the
	// most negative imaginary part and its exact conjugate.
	const uint32_t pairs = complexCount / 2;
	uint32_t start = 0;
	while (start < pairs)
	{
		uint32_t end = start + 1;
		while (end < pairs && std::fabs(x[2 * end - 1].real() - x[2 * end].real()) < 1e-6f)
			++end;
		if (end - start > 1)
		{
			const uint32_t n = 2 * (end - start);
			C* g = x + 2 * start;
			C negatives[kMaxRoots], others[kMaxRoots];
			uint32_t nn = 0, no = 0;
			for (uint32_t i = 0; i < n; ++i)
			{
				if (g[i].imag() < 0.0f)
					negatives[nn++] = g[i];
				else
					others[no++] = g[i];
			}
			std::stable_sort(negatives, negatives + nn, [](C a, C b) { return a.imag() < b.imag(); });
			uint32_t slot = 0, used = 0;
			for (; slot < n / 2 && used < nn; ++slot, ++used)
			{
				g[2 * slot] = negatives[used];
				g[2 * slot + 1] = std::conj(negatives[used]);
			}
			// Inputs without enough conjugate partners keep their remaining values in order.
			for (uint32_t i = 0; 2 * slot + i < n && i < no; ++i)
				g[2 * slot + i] = others[i];
		}
		start = end;
	}
	return true;
}

bool zeroPoleToSections(const C* zeros, uint32_t zeroCount, const C* poles, uint32_t poleCount, SectionSet& out)
{
	out.count = 0;
	if (zeroCount > kMaxRoots || poleCount > kMaxRoots)
		return false;
	C cp[kMaxRoots], rp[kMaxRoots], cz[kMaxRoots], rz[kMaxRoots];
	uint32_t ncp = 0, nrp = 0, ncz = 0, nrz = 0;
	for (uint32_t i = 0; i < poleCount; ++i)
		(poles[i].imag() != 0.0f ? cp[ncp++] : rp[nrp++]) = poles[i];
	for (uint32_t i = 0; i < zeroCount; ++i)
		(zeros[i].imag() != 0.0f ? cz[ncz++] : rz[nrz++]) = zeros[i];

	auto byCircle = [](C* list, uint32_t n) {
		for (uint32_t i = 0; i < n; ++i)
		{
			uint32_t best = i;
			for (uint32_t j = i + 1; j < n; ++j)
				if (std::fabs(std::abs(list[j]) - 1.0f) < std::fabs(std::abs(list[best]) - 1.0f))
					best = j;
			std::swap(list[i], list[best]);
		}
	};
	byCircle(cp, ncp);
	byCircle(rp, nrp);
	C p[kMaxRoots];
	uint32_t np = 0;
	for (uint32_t i = 0; i < ncp; ++i)
		p[np++] = cp[i];
	for (uint32_t i = 0; i < nrp; ++i)
		p[np++] = rp[i];

	// Zeros aligned with the poles: nearest complex zeros first, then the real ones.
	C z[kMaxRoots];
	uint32_t nz = 0;
	bool takenC[kMaxRoots] = {}, takenR[kMaxRoots] = {};
	auto nearest = [](const C* list, const bool* taken, uint32_t n, C to) {
		int32_t best = -1;
		for (uint32_t j = 0; j < n; ++j)
			if (!taken[j] && (best < 0 || std::abs(list[j] - to) < std::abs(list[best] - to)))
				best = int32_t(j);
		return best;
	};
	uint32_t pi = 0, usedC = 0, usedR = 0;
	for (; pi < ncp && usedC < ncz; ++pi, ++usedC)
	{
		const int32_t j = nearest(cz, takenC, ncz, p[pi]);
		takenC[j] = true;
		z[nz++] = cz[j];
	}
	for (; pi < np && usedR < nrz; ++pi, ++usedR)
	{
		const int32_t j = nearest(rz, takenR, nrz, p[pi]);
		takenR[j] = true;
		z[nz++] = rz[j];
	}
	for (uint32_t j = 0; j < nrz; ++j)
		if (!takenR[j])
			z[nz++] = rz[j];
	for (uint32_t j = 0; j < ncz; ++j)
		if (!takenC[j])
			z[nz++] = cz[j];

	auto emit = [&out](float b0, float b1, float b2, float a0, float a1, float a2) {
		if (out.count >= out.capacity)
			return false;
		float* b = out.numerators[out.count];
		float* a = out.denominators[out.count];
		b[0] = b0, b[1] = b1, b[2] = b2;
		a[0] = a0, a[1] = a1, a[2] = a2;
		++out.count;
		return true;
	};
	auto den = [&](uint32_t j, float d[3]) {
		if (j + 1 < np)
		{
			d[0] = 1.0f;
			d[1] = -(p[j] + p[j + 1]).real();
			d[2] = (p[j] * p[j + 1]).real();
			return 2u;
		}
		if (j < np)
		{
			d[0] = 1.0f;
			d[1] = -p[j].real();
			d[2] = 0.0f;
			return 1u;
		}
		d[0] = 1.0f;
		d[1] = d[2] = 0.0f;
		return 0u;
	};
	if (nz == 0 && np == 0)
		return emit(1, 0, 0, 1, 0, 0);
	uint32_t zi = 0, pj = 0;
	float d[3];
	while (nz - zi >= 2)
	{
		pj += den(pj, d);
		if (!emit(1.0f, -(z[zi] + z[zi + 1]).real(), (z[zi] * z[zi + 1]).real(), d[0], d[1], d[2]))
			return false;
		zi += 2;
	}
	if (nz - zi == 1)
	{
		if (np - pj == 1)
		{
			pj += den(pj, d);
			if (!emit(1.0f, -z[zi].real(), 0.0f, d[0], d[1], d[2]))
				return false;
		}
		else
		{
			pj += den(pj, d);
			if (!emit(0.0f, 1.0f, -z[zi].real(), d[0], d[1], d[2]))
				return false;
		}
	}
	while (np - pj >= 2)
	{
		pj += den(pj, d);
		if (!emit(0.0f, 0.0f, 1.0f, d[0], d[1], d[2]))
			return false;
	}
	if (np - pj == 1)
	{
		pj += den(pj, d);
		if (!emit(0.0f, 1.0f, 0.0f, d[0], d[1], d[2]))
			return false;
	}
	return true;
}

} // namespace Morvellan::DSP::Tool::Filter
