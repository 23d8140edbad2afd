/*
 * Decodes a file's video and, when it has one, its sound through FFmpeg, giving tight NV12 frames
 * and 16-bit samples. Open builds the demuxer, codecs and frames; after that one of three drivers
 * pulls pictures: a worker paced by a steady clock, a caller passing elapsed time to DeliverDue,
 * or a caller of DecodeNextFrame. All three go through DecodeFrame, which passes sound packets to
 * DecodeAudio on the way and leaves the picture in one shared buffer for Deliver. While the worker
 * runs the other drivers refuse, and Close joins it before anything is released.
 */
#include "platform/media/VideoDecoder.h"

#include "platform/media/FfmpegLibrary.h"
#include "platform/media/VideoFileInput.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace Tovra {
namespace Media {

namespace {
std::atomic<bool> synchronous{false};

// Only called once Open has loaded the libraries.
const FfmpegApi& Ff() {
    return *OpenedFfmpeg();
}
}  // namespace

struct VideoDecoder::Impl {
    ~Impl() { Release(); }

    // Works on a half-built decoder and when repeated, since FFmpeg's free functions accept null
    // and clear the pointer whose address they are given.
    void Release() {
        if (!OpenedFfmpeg()) {
            return;  // nothing was ever made
        }
        Ff().sws_freeContext(scaler);
        // sws_freeContext takes the pointer by value, so it is cleared here; sws_getCachedContext
        // would otherwise be handed a freed context after a reopen.
        scaler = nullptr;
        ReleaseAudio();
        Ff().av_frame_free(&frame);
        Ff().av_frame_free(&converted);
        Ff().av_packet_free(&packet);
        Ff().avcodec_free_context(&codec);
        Ff().avformat_close_input(&format);
        // Comes after the format context is closed, because that context holds a pointer to the
        // input's I/O context.
        input.Close();
        stream = -1;
    }

    void ReleaseAudio() {
        if (!OpenedFfmpeg()) {
            return;
        }
        Ff().swr_free(&resampler);
        Ff().av_frame_free(&audioFrame);
        Ff().avcodec_free_context(&audioCodec);
        audioStream = -1;
        audioChannels = 0;
        audioRate = 0;
    }

    // The best sound stream with a decoder and a converter to 16-bit samples; none when any part
    // fails (the video plays without it).
    void OpenAudio() {
        const AVCodec* decoder = nullptr;
        // Passing the video stream as the related one makes FFmpeg prefer sound from the same
        // program.
        audioStream = Ff().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, stream, &decoder, 0);
        if (audioStream < 0 || !decoder) {
            audioStream = -1;
            return;
        }
        audioCodec = Ff().avcodec_alloc_context3(decoder);
        if (!audioCodec ||
            Ff().avcodec_parameters_to_context(audioCodec, format->streams[audioStream]->codecpar) < 0) {
            ReleaseAudio();
            return;
        }
        audioCodec->thread_count = 1;
        audioFrame = Ff().av_frame_alloc();
        if (!audioFrame || Ff().avcodec_open2(audioCodec, decoder, nullptr) < 0 ||
            audioCodec->sample_rate <= 0 || audioCodec->ch_layout.nb_channels <= 0) {
            ReleaseAudio();
            return;
        }
        // Mono stays mono and everything else is mixed to stereo, so a six-channel stream reports
        // 2 here. The rate is the same on both sides of the resampler.
        audioChannels = audioCodec->ch_layout.nb_channels == 1 ? 1 : 2;
        audioRate = audioCodec->sample_rate;
        AVChannelLayout out;
        Ff().av_channel_layout_default(&out, audioChannels);
        const int made =
            Ff().swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, audioRate, &audioCodec->ch_layout,
                                     audioCodec->sample_fmt, audioRate, 0, nullptr);
        Ff().av_channel_layout_uninit(&out);
        if (made < 0 || !resampler || Ff().swr_init(resampler) < 0)
            ReleaseAudio();
    }

    // Sends one sound packet (null: the end) and hands on every frame it completes.
    void DecodeAudio(const AVPacket* sound) {
        if (!audioCodec || Ff().avcodec_send_packet(audioCodec, sound) < 0)
            return;
        while (Ff().avcodec_receive_frame(audioCodec, audioFrame) == 0) {
            // An upper bound that includes samples the resampler still holds, so swr_convert has
            // room for all it can give.
            const int room = Ff().swr_get_out_samples(resampler, audioFrame->nb_samples);
            if (room > 0) {
                // Room counts samples per channel, while the vector counts single values: 1024 in
                // stereo needs 2048.
                samples.resize(size_t(room) * size_t(audioChannels));
                uint8_t* out = reinterpret_cast<uint8_t*>(samples.data());
                const int converted = Ff().swr_convert(resampler, &out, room,
                                                       const_cast<const uint8_t**>(audioFrame->extended_data),
                                                       audioFrame->nb_samples);
                if (converted > 0 && audioCallback)
                    audioCallback(samples.data(), size_t(converted), audioChannels, audioRate);
            }
            Ff().av_frame_unref(audioFrame);
        }
    }

    // Decodes the next frame into `tight`; false at the end or on an error.
    bool DecodeFrame(double& seconds) {
        if (!codec)
            return false;
        // Takes finished frames first and feeds a packet only when the codec asks for more, as one
        // packet may yield no frame or several.
        for (;;) {
            const int received = Ff().avcodec_receive_frame(codec, frame);
            if (received == 0) {
                const bool ok = Convert();
                const AVRational base = format->streams[stream]->time_base;
                const int64_t pts = frame->best_effort_timestamp;
                // Timestamps count time base units: 180000 at 1/90000 is 2.0 seconds. A frame
                // without a timestamp gets 0.
                seconds = pts == AV_NOPTS_VALUE ? 0.0 : double(pts) * av_q2d(base);
                Ff().av_frame_unref(frame);
                if (ok)
                    return true;
                // A frame that cannot be converted is skipped; it does not end playback.
                continue;
            }
            if (received != AVERROR(EAGAIN))
                return false;
            // After the flush no more input can come, so a codec still asking for some has nothing
            // left.
            if (flushed)
                return false;
            const int read = Ff().av_read_frame(format, packet);
            if (read < 0) {
                // A null packet starts draining: the codec then gives up the frames it held back
                // for reordering. The sound codec is drained alongside, and the flag keeps this to
                // once per opening.
                Ff().avcodec_send_packet(codec, nullptr);
                DecodeAudio(nullptr);
                flushed = true;
                continue;
            }
            if (packet->stream_index == stream)
                Ff().avcodec_send_packet(codec, packet);
            else if (packet->stream_index == audioStream)
                DecodeAudio(packet);
            Ff().av_packet_unref(packet);
        }
    }

    // Scales into NV12 of the opened size, then copies row by row at the scaler's stride.
    bool Convert() {
        // The context is reused while its parameters match and rebuilt when the frame's size or
        // format changes mid-stream. The output size stays that of the opened stream, so receivers
        // see one size throughout.
        scaler = Ff().sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                           width, height, AV_PIX_FMT_NV12, SWS_BILINEAR, nullptr, nullptr,
                                           nullptr);
        if (!scaler)
            return false;
        if (Ff().sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, converted->data,
                           converted->linesize) <= 0)
            return false;
        PackFrame(converted->data[0], converted->linesize[0], converted->data[1], converted->linesize[1],
                  width, height, tight);
        return true;
    }

    // The pointer given to the callback refers to the shared buffer, which the next decoded frame
    // overwrites.
    void Deliver() {
        if (callback)
            callback(tight.data(), tight.size(), width, height);
    }

    // The frame decoded ahead of its time waits in `tight` until it is due.
    bool DeliverDue(double elapsed) {
        // Frame times are multiples of the stream's time base, the caller's of its step: a frame
        // due at exactly the caller's time is not held back by a rounding difference.
        constexpr double kSameTime = 1e-6;
        bool delivered = false;
        // Every frame already due goes to the callback in order. With frames at 0, 0.04 and 0.08
        // and an elapsed time of 0.05, the first two are delivered and the third stays pending for
        // a later call.
        while (!ended) {
            if (!pending) {
                double seconds = 0.0;
                if (!DecodeFrame(seconds)) {
                    ended = true;
                    break;
                }
                if (!haveFirst) {
                    // The first timestamp becomes time zero, so a stream that starts at 1.4
                    // seconds still shows its first frame at once.
                    firstSeconds = seconds;
                    haveFirst = true;
                }
                pendingSeconds = seconds - firstSeconds;
                pending = true;
            }
            if (pendingSeconds > elapsed + kSameTime)
                break;
            Deliver();
            pending = false;
            delivered = true;
        }
        return delivered;
    }

    // Clears only the stepping state; the position in the file and the codec are left as they are.
    void ResetSteps() {
        pending = haveFirst = ended = false;
        pendingSeconds = firstSeconds = 0.0;
    }

    void Run() {
        const auto start = std::chrono::steady_clock::now();
        bool first = true;
        // This local hides the member of the same name, which belongs to stepped playback.
        double firstSeconds = 0.0;
        double seconds = 0.0;
        while (DecodeFrame(seconds)) {
            if (first) {
                firstSeconds = seconds;
                first = false;
            }
            // Due times are measured from the start of the thread, not from the previous frame, so
            // delays do not add up. A timestamp before the first one is clamped to zero.
            const auto due =
                start +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(seconds - firstSeconds > 0 ? seconds - firstSeconds : 0));
            std::unique_lock<std::mutex> lock(mutex);
            // Returns at once when the due time has passed, so late frames are delivered without a
            // wait, not dropped. True means Close asked for a stop, and the frame is then
            // discarded.
            if (wake.wait_until(lock, due, [this] { return stopping; }))
                return;
            // Released before the callback, so that a slow receiver does not block Close from
            // setting the flag.
            lock.unlock();
            Deliver();
        }
    }

    VideoFileInput input;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* converted = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    int width = 0;
    int height = 0;
    bool flushed = false;
    // Stepped playback (DeliverDue).
    bool pending = false;
    bool haveFirst = false;
    bool ended = false;
    double pendingSeconds = 0.0;
    double firstSeconds = 0.0;
    std::vector<uint8_t> tight;
    FrameCallback callback;
    AVCodecContext* audioCodec = nullptr;
    AVFrame* audioFrame = nullptr;
    SwrContext* resampler = nullptr;
    int audioStream = -1;
    int audioChannels = 0;
    int audioRate = 0;
    std::vector<int16_t> samples;
    AudioCallback audioCallback;
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by the mutex while the worker runs.
    bool stopping = false;
};

VideoDecoder::VideoDecoder() : impl(new Impl) {}

VideoDecoder::~VideoDecoder() {
    Close();
}

void VideoDecoder::SetSynchronous(bool on) {
    synchronous = on;
}

bool VideoDecoder::IsSynchronous() {
    return synchronous;
}

// Luma takes one byte per pixel and chroma is rounded up in both directions: 5 x 3 gives 15 + 6 *
// 2 = 27 bytes.
size_t VideoDecoder::FrameBytes(int width, int height) {
    if (width <= 0 || height <= 0)
        return 0;
    return size_t(width) * size_t(height) + size_t(width + (width & 1)) * size_t((height + 1) / 2);
}

void VideoDecoder::PackFrame(const uint8_t* luma, int lumaStride, const uint8_t* chroma, int chromaStride,
                             int width, int height, std::vector<uint8_t>& out) {
    out.resize(FrameBytes(width, height));
    if (out.empty())
        return;
    const size_t chromaRow = size_t(width + (width & 1));
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[size_t(y) * size_t(width)], luma + size_t(y) * size_t(lumaStride), size_t(width));
    // Chroma starts right after the last luma row, with no padding in between.
    uint8_t* pairs = out.data() + size_t(width) * size_t(height);
    for (int y = 0; y < (height + 1) / 2; ++y)
        std::memcpy(pairs + size_t(y) * chromaRow, chroma + size_t(y) * size_t(chromaStride), chromaRow);
}

bool VideoDecoder::Open(const char* path) {
    // Joins an earlier worker and frees the earlier file, so a decoder can be opened again.
    Close();
    Impl& d = *impl;
    if (!OpenFfmpeg())
        return false;
    Ff().av_log_set_level(AV_LOG_QUIET);
    // Needs the libraries loaded above, since the input allocates its contexts through them.
    d.format = d.input.Open(path);
    // The name is kept for the demuxer's guess by extension; the bytes come from the input.
    if (!d.format || Ff().avformat_open_input(&d.format, path, nullptr, nullptr) != 0) {
        // avformat_open_input frees the context it was given and nulls the pointer when it fails,
        // so only the input is left to close.
        d.input.Close();
        return false;
    }
    const AVCodec* decoder = nullptr;
    if (Ff().avformat_find_stream_info(d.format, nullptr) < 0 ||
        (d.stream = Ff().av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)) < 0 ||
        !decoder) {
        d.Release();
        return false;
    }
    d.codec = Ff().avcodec_alloc_context3(decoder);
    const AVCodecParameters* parameters = d.format->streams[d.stream]->codecpar;
    if (!d.codec || Ff().avcodec_parameters_to_context(d.codec, parameters) < 0) {
        d.Release();
        return false;
    }
    // One decoding thread: the worker is the only thread a video adds.
    d.codec->thread_count = 1;
    d.width = parameters->width;
    d.height = parameters->height;
    d.frame = Ff().av_frame_alloc();
    d.converted = Ff().av_frame_alloc();
    d.packet = Ff().av_packet_alloc();
    // The size is checked here, before the buffer below is allocated from it; both sides must lie
    // between 1 and 16384.
    if (Ff().avcodec_open2(d.codec, decoder, nullptr) < 0 || d.width <= 0 || d.height <= 0 ||
        d.width > 16384 || d.height > 16384 || !d.frame || !d.converted || !d.packet) {
        d.Release();
        return false;
    }
    d.converted->format = AV_PIX_FMT_NV12;
    d.converted->width = d.width;
    d.converted->height = d.height;
    // Rows are aligned to 32 bytes and may carry padding, which is why PackFrame copies by stride.
    if (Ff().av_frame_get_buffer(d.converted, 32) < 0) {
        d.Release();
        return false;
    }
    d.flushed = false;
    d.ResetSteps();
    // Its outcome does not affect the result: a file with unusable sound still opens.
    d.OpenAudio();
    return true;
}

int VideoDecoder::GetWidth() const {
    return impl->width;
}

int VideoDecoder::GetHeight() const {
    return impl->height;
}

// Set this before Start, as the worker reads the callback without taking the lock.
void VideoDecoder::SetFrameCallback(FrameCallback callback) {
    impl->callback = std::move(callback);
}

bool VideoDecoder::HasAudio() const {
    return impl->audioCodec != nullptr;
}

int VideoDecoder::GetAudioChannels() const {
    return impl->audioChannels;
}

int VideoDecoder::GetAudioRate() const {
    return impl->audioRate;
}

void VideoDecoder::SetAudioCallback(AudioCallback callback) {
    impl->audioCallback = std::move(callback);
}

bool VideoDecoder::Start() {
    if (!impl->codec || impl->worker.joinable())
        return false;
    // Succeeds without a thread; frames then come from DecodeNextFrame.
    if (synchronous)
        return true;
    impl->stopping = false;
    impl->worker = std::thread([this] { impl->Run(); });
    return true;
}

bool VideoDecoder::StartStepped() {
    if (!impl->codec || impl->worker.joinable())
        return false;
    impl->ResetSteps();
    return true;
}

bool VideoDecoder::DeliverDue(double seconds) {
    if (impl->worker.joinable() || !impl->codec)
        return false;
    return impl->DeliverDue(seconds);
}

bool VideoDecoder::DecodeNextFrame() {
    if (impl->worker.joinable())
        return false;
    double seconds = 0.0;
    if (!impl->DecodeFrame(seconds))
        return false;
    impl->Deliver();
    return true;
}

bool VideoDecoder::HasWorker() const {
    return impl->worker.joinable();
}

// Must not be called from a frame or sound callback on the worker, because it joins that thread.
void VideoDecoder::Close() {
    if (impl->worker.joinable()) {
        {
            // Setting the flag under the lock keeps the worker from testing it, missing the
            // notification and then sleeping until its frame is due.
            std::lock_guard<std::mutex> lock(impl->mutex);
            impl->stopping = true;
        }
        impl->wake.notify_all();
        impl->worker.join();
    }
    impl->stopping = false;
    impl->Release();
    impl->width = impl->height = 0;
}

}  // namespace Media
}  // namespace Tovra
