#pragma once
// The generator's draws for a hot loop: the same values, in the same order,
// as Next() gives them, with two things Next() cannot do.
//
// - The next batch is made a few turns at a time between the loop's other
//   work (Avancer), on a copy of the state, instead of all 256 turns at once
//   when the batch runs out. Generate is one serial chain of loads (about
//   nine cycles a turn); made alone it stalls the loop, while spread between
//   the blocks it runs alongside their work.
// - The draws ahead can be read before they are taken (Devant), so that a
//   block's draws are read at once and its number of draws worked out
//   rather than looped for. The current batch and the next one sit back to
//   back in one buffer, the next one first: draw j ahead is one load, even
//   across the end of the batch.
//
// The stream (FluxTirages) holds the buffers; a loop reads them through a
// cursor (CurseurTirages), a small local that holds where the stream
// stands. The compiler keeps a local's fields in registers from one block
// to the next, where the stream's own would go through memory on every
// block: a store to the buffers could, for all it knows, change them. The
// generator's running value is on the serial chain of the turns, and that
// round trip through memory lengthened every block's share of it.
//
// The generator itself is written back when the stream ends, on every path:
// the batch in use, the number of its results left, and, whenever a new
// batch came into use, its state, exactly as Next() would have left them.
// Made ahead but not yet in use, the next batch is simply dropped.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "random/IARand.hpp"

namespace noxkrv {

class CurseurTirages;

class FluxTirages {
public:
    explicit FluxTirages(TIARand& generateur)
        : generateur_(generateur)
        , reste_(generateur.Remaining)
        , accumulateur_(generateur.Accumulator)
    {
        std::memcpy(tampon_ + 256, generateur.Results, sizeof generateur.Results);
        std::memcpy(memoire_, generateur.Memory, sizeof memoire_);
    }
    ~FluxTirages()
    {
        std::memcpy(generateur_.Results, tampon_ + 256, sizeof generateur_.Results);
        generateur_.Remaining = static_cast<std::int32_t>(reste_);
        // Copies of the generator's state, which must not outlive their use.
        EffacerSurement(tampon_, sizeof tampon_);
        EffacerSurement(memoire_, sizeof memoire_);
        EffacerSurement(&accumulateur_, sizeof accumulateur_);
    }
    FluxTirages(const FluxTirages&) = delete;
    FluxTirages& operator=(const FluxTirages&) = delete;

private:
    friend class CurseurTirages;

    TIARand& generateur_;
    std::ptrdiff_t reste_;  // results of the batch in use not yet taken, as Remaining
    std::size_t faits_ = 0; // results of the next batch made
    std::uint32_t accumulateur_;
    alignas(64) std::uint32_t tampon_[512]; // the next batch, then the one in use
    alignas(64) std::uint32_t memoire_[256];
};

// Where a stream stands, for as long as a loop draws from it: taken from the
// stream when the cursor is made, handed back when it goes. One cursor at a
// time per stream; keep it a plain local (passed by reference to no call
// that is not inlined), or its fields go back to memory.
class CurseurTirages {
public:
    // The most draws that Devant may look ahead, plus one, once Preparer ran.
    static constexpr int Reserve = 8;

    explicit CurseurTirages(FluxTirages& flux)
        : flux_(flux)
        , tampon_(flux.tampon_)
        , memoire_(flux.memoire_)
        , reste_(flux.reste_)
        , faits_(flux.faits_)
        , accumulateur_(flux.accumulateur_)
    {
    }
    ~CurseurTirages()
    {
        flux_.reste_ = reste_;
        flux_.faits_ = faits_;
        flux_.accumulateur_ = accumulateur_;
    }
    CurseurTirages(const CurseurTirages&) = delete;
    CurseurTirages& operator=(const CurseurTirages&) = delete;

    // Makes Devant(j) good for every j < Reserve: when the batch in use may
    // run out within that many draws, the next one is finished first.
    void Preparer()
    {
        if (reste_ < Reserve) [[unlikely]]
            Finir();
    }
    // Draw j ahead, 0 the next one to be taken (after Preparer).
    std::uint32_t Devant(int j) const { return *Adresse(j); }
    // Where draw j ahead sits: draws further ahead sit lower in memory, so
    // Adresse(j) points at draws j, j - 1, ... 0 in that order.
    const std::uint32_t* Adresse(int j) const { return tampon_ + 256 + reste_ - 1 - j; }
    // Takes n draws (at most Reserve, after Preparer).
    void Prendre(int n)
    {
        reste_ -= n;
        if (reste_ < 0) [[unlikely]]
            Basculer();
    }
    // One draw, exactly as Next(): for the rare paths that draw one by one.
    std::uint32_t Next()
    {
        Preparer();
        const std::uint32_t tirage = Devant(0);
        Prendre(1);
        return tirage;
    }
    // Three turns of the next batch, while it is not made. A block takes
    // about 3.2 draws: three turns a block keep the generator's serial chain
    // no longer than the draws need, and leave a few turns for Preparer to
    // finish once per batch. (Four would finish sooner, but the chain would
    // then be a quarter longer than needed, and whether a block still has
    // turns to make would flip at a point the branch predictor cannot learn.)
    // The turns are TIARand::Tour's, with the sums taken in another order:
    // a turn's running value b = Memory[(y >> 8) % 256] + x feeds the next
    // turn's y = Memory[x' % 256] + b, so y' = Memory[(y >> 8) % 256] +
    // (Memory[x' % 256] + x), where the bracket does not wait for y. The
    // chain from one y to the next is then a shift, a mask, a load and one
    // addition (the same 32-bit sums, so the same values).
    void Avancer()
    {
        if (faits_ >= 255) [[unlikely]]
            return;
        std::uint32_t* m = memoire_;
        const std::size_t i = faits_;
        const auto lire = [m](std::uint32_t y) { return TIARand::MemoireEn(m, y); };
        const std::uint32_t x0 = m[i];
        const std::uint32_t y0 = m[x0 % 256] + accumulateur_;
        m[i] = y0;
        const std::uint32_t l0 = lire(y0);
        const std::uint32_t x1 = m[i + 1];
        const std::uint32_t y1 = l0 + (m[x1 % 256] + x0);
        tampon_[i] = l0 + x0;
        m[i + 1] = y1;
        const std::uint32_t l1 = lire(y1);
        const std::uint32_t x2 = m[i + 2];
        const std::uint32_t y2 = l1 + (m[x2 % 256] + x1);
        tampon_[i + 1] = l1 + x1;
        m[i + 2] = y2;
        const std::uint32_t b2 = lire(y2) + x2;
        tampon_[i + 2] = b2;
        accumulateur_ = b2;
        faits_ = i + 3;
    }

private:
    // Turns up to result `fin` (excluded), the running value in a register.
    void Tours(std::size_t fin)
    {
        std::uint32_t b = accumulateur_;
        for (std::size_t i = faits_; i < fin; ++i)
            tampon_[i] = TIARand::Tour(memoire_, i, b);
        accumulateur_ = b;
        faits_ = fin;
    }
    void Finir() { Tours(256); }
    // The next batch comes into use, as Generate would have made it. The
    // state it leaves is where the making of the batch after starts: the
    // generator keeps a copy, for when the stream ends.
    void Basculer()
    {
        TIARand& generateur = flux_.generateur_;
        std::memcpy(generateur.Memory, memoire_, 256 * sizeof memoire_[0]);
        generateur.Accumulator = accumulateur_;
        std::memcpy(tampon_ + 256, tampon_, 256 * sizeof tampon_[0]);
        reste_ += 256;
        faits_ = 0;
    }

    FluxTirages& flux_;
    std::uint32_t* tampon_;
    std::uint32_t* memoire_;
    std::ptrdiff_t reste_;
    std::size_t faits_;
    std::uint32_t accumulateur_;
};

} // namespace noxkrv
